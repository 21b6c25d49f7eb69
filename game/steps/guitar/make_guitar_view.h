// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "game/steps/guitar/make_guitar_list_view.h"
#include "game/view/base_view.h"

class MakeGuitarToolView;

// The guitar step's screen: the wooden template, the guitar as it is built, and the finished
// guitar whose parts are drawn from the game state. It takes the off-cut flick and the winder
// swipe, and a strum of the finished guitar; the tool strip takes everything dragged.
class MakeGuitarView : public MivoBaseView {
 public:
  static MakeGuitarView* create();
  // The pictures of the default guitar's parts, which every visit starts from: what the build
  // draws, named for decoding while the switch is covered.
  static std::vector<std::string> startPictures();

  void onRun() override;
  // Redraw one part of the finished guitar from the game state; withEffect adds a burst.
  void addQinBing(bool withEffect);
  void addQinTou(bool withEffect);
  void addQinTi(bool withEffect);
  void addQinBeiDai(bool withEffect);
  void addList(GUITAR_LIST kind);
  // Makes `node` blink forever (a hint mark).
  void onTiShiAction(engine::Node* node);

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  MakeGuitarListView* getListView() const { return listView; }
  MakeGuitarToolView* getToolView() const { return toolView; }

 private:
  // The layout node at a path below the UINode ("qin2/qinxianquan"); null when missing.
  engine::Node* part(const char* path) const;
  // Puts `picture` (none when empty) into the holder `slot` under "dress".
  void redrawSlot(const char* slot, const std::string& picture, bool withEffect);
  // A touch on the finished guitar strums it: a chord, and the guitar rocks. False when the
  // guitar is not finished or not under the finger.
  bool onStrum(engine::Vec2 at);

  MakeGuitarListView* listView = nullptr;
  MakeGuitarToolView* toolView = nullptr;
  engine::Vec2 touchBeganPoint;
};
