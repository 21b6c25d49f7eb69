// SPDX-License-Identifier: MIT
#pragma once

#include <string>

class MivoData;
class MivoListIconView;
class SaveFaceView;

// Which wardrobe list to fill; stored as each icon's iconStyle.
enum DRESS_UP_LIST : int {
  DRESS_UP_XIEZI = 1,      // shoes
  DRESS_UP_TOUSHI = 2,     // headwear
  DRESS_UP_ERHUAN = 3,     // earrings
  DRESS_UP_LIANYIQUN = 4,  // dress
  DRESS_UP_XIANGLIAN = 5,  // necklace
  DRESS_UP_TOUFA = 6,      // hair
  DRESS_UP_SHANGYI = 7,    // top
  DRESS_UP_XIAYI = 8,      // bottom
};

// One wardrobe category: its button in the bar, its items, where the chosen item goes.
struct DressUpCategory {
  DRESS_UP_LIST kind;
  const char* button;      // the category button of "dressup_ui.csb"
  int items;               // numbered from 1
  const char* iconPrefix;  // icon picture of item N: prefix N ".png"
  // Written by the clear icon: the accessories come off, the rest falls back to item 1.
  int clearValue;
  void (MivoData::*set)(int);
  void (SaveFaceView::*wear)(bool withEffect, MivoListIconView* icon);

  std::string iconFile(int item) const;
};

// The category of `kind`; null for a value outside DRESS_UP_LIST.
const DressUpCategory* dressUpCategory(int kind);
