// SPDX-License-Identifier: MIT
#include "game/support/promotion_lists.h"

#include <cstdint>

#include "engine/scene/node.h"
#include "engine/services/java/registry/registry_java_bridge.h"
#include "game/promotion/app_manager.h"
#include "game/support/game_harness.h"

namespace {

// Plays the server's part for the promotion lists and reads back what the game then shows and
// opens. Lists and icons go straight into the manager's response handlers as successful answers,
// so these helpers start no transfer. Opened links come from the calls recorded by the harness's
// Java bridge.
std::string answer(const std::vector<std::string>& names) {
  std::string apps;
  for (const std::string& name : names) {
    // The comma goes before all but the first entry, and no names give an empty list. Names are
    // pasted in unescaped, so a quote or backslash would break the JSON.
    apps += (apps.empty() ? "" : ",") + std::string(R"({"app_id":1,"app_name":")") + name +
            R"(","app_link":"market://details?id=com.)" + name +
            R"(","app_image":"http://127.0.0.1:1/)" + name + R"(.png","is_recommend":0})";
  }
  return R"({"code":200,"data":{"apps":[)" + apps + "]}}";
}

}  // namespace

void loadList(const std::string& tag, const std::vector<std::string>& names) {
  AppManager::getInstance()->onResponse(true, tag, answer(names), "");
}

void deliverIcon(const std::string& prefix, const std::string& name) {
  const uint8_t junk[] = {1, 2, 3};
  AppManager::getInstance()->onIconResponse(true, prefix + name, junk, sizeof junk, "");
}

void deliverIcons(const std::string& prefix, const std::vector<std::string>& names) {
  for (const std::string& name : names) deliverIcon(prefix, name);
}

std::vector<std::string> namesOf(const std::vector<engine::Node*>& slots) {
  std::vector<std::string> names;
  for (engine::Node* slot : slots) {
    if (slot->isVisible()) names.push_back(slot->getName());
  }
  return names;
}

std::vector<std::string> openedLinks(GameHarness& game) {
  std::vector<std::string> links;
  for (const auto& call : game.shell().bridge().calls()) {
    if ((call.method == "onApp" || call.method == "onDownApp") && !call.arguments.empty()) {
      links.push_back(call.arguments.front());
    }
  }
  return links;
}
