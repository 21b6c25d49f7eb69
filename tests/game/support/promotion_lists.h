// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}
class GameHarness;

// Answers one list request ("http_tuichu_app", "http_xin_app", "http_huobao_app") with
// applications of these names, linked "market://details?id=com." + name.
void loadList(const std::string& tag, const std::vector<std::string>& names);
// Delivers the icon of `name` of the list whose icon tags start with `prefix` ("tuichu_", "xin_",
// "huobao_"). Bytes that are no picture arrive as a 1 x 1 blank icon.
void deliverIcon(const std::string& prefix, const std::string& name);
void deliverIcons(const std::string& prefix, const std::vector<std::string>& names);
// The names of the visible nodes among `slots`, in order.
std::vector<std::string> namesOf(const std::vector<engine::Node*>& slots);
// The store links the game asked the shell to open, in order.
std::vector<std::string> openedLinks(GameHarness& game);
