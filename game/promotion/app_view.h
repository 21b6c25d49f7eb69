// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

#include "engine/base/geometry.h"
#include "game/promotion/app_type.h"
#include "game/view/sui_view.h"

namespace engine {
class ScrollView;
}

// The full more-games panel: the new applications in the fixed slots of its upper section, every
// popular application in rows of four below, scrolling when taller than the screen. Named
// "app_view" while it is in the scene; it takes touches before an exit dialog or another panel
// below it.
class AppView : public SUIView {
 public:
  static AppView* create();

  void onRun() override;
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onEnter() override;
  void onExit() override;

  // The start step, polled until both lists are loaded: sizes the content once the popular list
  // is there, then starts the upper section.
  void getHttp();
  // Places the next upper-section application, or moves on to the rows.
  void addXin();
  void addGengDuo();
  // Adds row `row` of the lower section, or ends the filling after the last row.
  void addGengDuoCeng(int32_t row);
  // Places the next application of the current row, or moves on to the next row.
  void addGengDuoIcon();
  // Fills `slot` with `application`, or waits for its icon and tries again.
  void addIcon(engine::Node* slot, const APP_TYPE& application, bool firstTry);

  engine::ScrollView* getScrollView() const;

  bool isLayoutPending = true;
  int32_t xinCount = 0;
  int32_t cengSlot = 0;
  int32_t cengNum = 0;
  int32_t cengIndex = 0;
  bool isXinDone = false;
  bool isTouchEnabled = true;
  // Upper-section slots that carry the novelty badge, one row per value of the promotion
  // manager's newRowIndex.
  static constexpr std::array<std::array<int32_t, 4>, 6> newTable{{
      {1, 4, 6, 11},
      {2, 5, 8, 12},
      {3, 6, 8, 11},
      {1, 3, 5, 10},
      {2, 4, 10, 12},
      {3, 5, 7, 10},
  }};
  engine::Vec2 beganPoint;
  engine::Vec2 movedPoint;
  bool isScrollEnabled = false;
  engine::Node* closeNode = nullptr;

 private:
  engine::Node* contentPart(const char* path) const;
  engine::Node* spinner() const;
  void start();
  void moveSpinnerTo(engine::Node* slot);
  void addBadge(engine::Node* slot);
  void continueFilling();
  void openTappedApplication(engine::Vec2 point);

  engine::EventListenerTouchOneByOne* listener_ = nullptr;
};
