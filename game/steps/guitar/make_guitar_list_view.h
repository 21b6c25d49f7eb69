// SPDX-License-Identifier: MIT
#pragma once

#include "game/toolkit/list_icon_view.h"
#include "game/toolkit/list_view.h"

// The guitar's decoration lists; each offers items 1 to 8 and no clear icon.
enum GUITAR_LIST : int {
  GUITAR_LIST_QINBING = 1,    // neck
  GUITAR_LIST_QINTOU = 2,     // head
  GUITAR_LIST_QINTI = 3,      // body
  GUITAR_LIST_QINBEIDAI = 4,  // strap
};

// The list of guitar parts on the right edge of the guitar screen (the dress-up step's list
// layout); it shows one kind of part at a time.
class MakeGuitarListView : public MivoListView {
 public:
  static MakeGuitarListView* create();

  void onRun() override;
  // Fills the list with the eight items of `kind`, shows it and runs them past once.
  void addList(GUITAR_LIST kind);
};

// One guitar part in the list; choosing it puts the part on the finished guitar.
class MakeGuitarListIconView : public MivoListIconView {
 public:
  static MakeGuitarListIconView* create();

  void onClick() override;
};
