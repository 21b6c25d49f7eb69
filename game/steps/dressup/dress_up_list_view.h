// SPDX-License-Identifier: MIT
#pragma once

#include "game/steps/dressup/dress_up_list.h"
#include "game/toolkit/list_view.h"

// The wardrobe list at the right edge: the clear icon, then every item of one category. It is
// the one list of the game that items can be dragged out of; the drag-out is the item list's
// own, so an item let go anywhere is put on, its flight starting from its place in the list.
class DressUpListView : public MivoListView {
 public:
  static DressUpListView* create();

  void onRun() override;
  // Replaces the list's content by the icons of `kind`, shows the list and runs it past once.
  void onAddList(DRESS_UP_LIST kind);
};
