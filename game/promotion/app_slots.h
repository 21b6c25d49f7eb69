// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/promotion/app_type.h"

namespace engine {
class EventListenerTouchOneByOne;
class Image;
class Label;
class Node;
}  // namespace engine

// The picking state of a view that fills its slots with promoted applications one after
// another (the bubble cluster, the exit dialog, the you-may-like popup).
class AppSlots {
 public:
  // Puts every index 0 .. size - 1 of the pool list into poolIndexes, in order.
  void fillPool(size_t size);
  // A random index taken out of poolIndexes (and recorded in shownIndexes); -1 when the pool is
  // empty. An application is thus picked at most once per view.
  int32_t getSuiJiShu();

  bool isTouchEnabled = true;
  std::vector<int32_t> shownIndexes;
  std::vector<int32_t> poolIndexes;
  int32_t currentIndex = -1;
  int32_t filledCount = 0;
};

// The first application of `list` named `name`; null when none is.
const APP_TYPE* findAppByName(const std::vector<APP_TYPE>& list, const std::string& name);
// `name` cut to its first 18 bytes when longer (bytes, not characters; no ellipsis).
std::string cutAppName(const std::string& name);
// Sets `label`'s text to `name`, in a smaller size when the name would wrap to more than two
// lines at the label's size (a long name from the server still fits its slot). Null is ignored.
void setAppNameFitting(engine::Label* label, const std::string& name);
// A loading spinner: "yinsizhengcekuang/video_loading.png" named "app_loading", scaled 0.5,
// turning 360 degrees every 8 s; null when the picture cannot be made.
engine::Node* createAppSpinner();
// Adds a sprite of `icon` to `frame` behind its other content (z -1), centred and stretched to
// the frame's size, with `extra` added to the icon's sides before dividing (an icon without
// width or height keeps scale 1). The sprite shares the icon's pixels (icons are kept unchanged
// for the run). Returns the sprite, or null when it cannot be made.
engine::Node* addAppIcon(engine::Node* frame, const engine::RefPtr<engine::Image>& icon,
                         float extra = 0);
// The slots of `parent` in child order (empty when parent is null).
std::vector<engine::Node*> slotsOf(engine::Node* parent);
// The child of `parent` with `tag`; null when parent is null or has none.
engine::Node* childWithTag(engine::Node* parent, int tag);
// Runs `check` on `owner` every 0.1 s until `owner` stops the action tagged `tag` (the views
// wait so for the promotion lists to arrive).
void pollEveryTenthSecond(engine::Node* owner, int tag, std::function<void()> check);
// Whether `parent` (may be null) has a child of one of these names.
bool hasChildNamed(engine::Node* parent, std::initializer_list<const char*> names);
// What a panel or exit dialog leaving `parent` does last: the banner comes back unless another
// panel, exit dialog or you-may-like popup is still open; its own fixed listener goes.
void leavePromotionView(engine::Node* parent, engine::EventListenerTouchOneByOne*& listener);
