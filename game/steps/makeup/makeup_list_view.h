// SPDX-License-Identifier: MIT
#pragma once

#include "game/toolkit/list_view.h"

// The category an item list of the makeup step shows.
enum MAKE_UP_LIST : int {
  MAKE_UP_NONE = 1,      // no list: it slides out
  MAKE_UP_YANJING = 2,   // 12 eye colours
  MAKE_UP_MEIMAO1 = 3,   // 4 eyebrow colours of pencil 1
  MAKE_UP_MEIMAO2 = 4,   // of pencil 2
  MAKE_UP_MEIMAO3 = 5,   // of pencil 3
  MAKE_UP_YANYING = 6,   // 12 eyeshadows
  MAKE_UP_YANXIAN = 7,   // 12 eyeliners
  MAKE_UP_JIEMAO1 = 8,   // 4 eyelash styles of brush 1
  MAKE_UP_JIEMAO2 = 9,   // of brush 2
  MAKE_UP_JIEMAO3 = 10,  // of brush 3
  MAKE_UP_SAIHONG = 11,  // 12 blushes
};

// The makeup step's item list: the colours or shapes of the category of the tool last handled,
// led by the erase item. Items are only tapped, never dragged out.
class MakeUpListView : public MivoListView {
 public:
  static MakeUpListView* create();

  void onRun() override;
  // Shows the items of `list` (sliding in), or slides out for MAKE_UP_NONE and any value that
  // is no list; the category already shown stays as it is, scroll position included.
  void onAddList(int list);

  int getCurrentList() const { return currentList; }

 protected:
  int currentList = MAKE_UP_NONE;
};
