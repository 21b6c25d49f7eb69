// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "game/view/base_view.h"

// One item of an item list: its picture (the child sprite "icon"), its number and kind. A
// step derives its own icon class whose onClick applies the item to the player's look.
class MivoListIconView : public MivoBaseView {
 public:
  static MivoListIconView* create();

  // The item was chosen (a tap, or a drag out of the list); nothing happens here.
  virtual void onClick();
  // The item's number in its list; a negative number marks an item that cannot be dragged out.
  virtual int getIconNum() const { return iconNum; }
  virtual void setIconNum(int num) { iconNum = num; }
  // Which list (which kind of item) the icon belongs to.
  virtual int getIconStyle() const { return iconStyle; }
  virtual void setIconStyle(int style) { iconStyle = style; }
  // The list that shows the icon (not owned).
  virtual engine::Node* getListView() const { return listView; }
  virtual void setListView(engine::Node* view) { listView = view; }
  // The picture file of the icon.
  virtual const std::string& getFileName() const { return fileName; }
  virtual void setFileName(const std::string& name) { fileName = name; }
  // The item kind's name, for example "xiayi".
  virtual const std::string& getIconName() const { return iconName; }
  virtual void setIconName(const std::string& name) { iconName = name; }

  // What every list gives each of its icons: the list showing it, which list it is, the item
  // kind's name, its number, and its picture (added as addFile does).
  void setUp(engine::Node* list, int style, const std::string& name, int number,
             const std::string& file);
  // Stores the file name and adds its picture at the view's centre: the first picture becomes
  // the child "icon" and sizes the view (1.28 × the picture, anchored at its centre); a later
  // one is added onto "icon".
  void addFile(const std::string& file);
  // A background picture (tag 111) at the centre that gives the view its size.
  void addBgFile(const std::string& file);
  // The chosen item wears a ring with a tick (the child "xuanzhong"); the others are as drawn.
  void onClickEffect(bool selected);

 protected:
  // The hidden-until-chosen ring and tick, sized to the view.
  engine::Node* addHighlight();

  int iconNum = 0;
  int iconStyle = 0;
  engine::Node* listView = nullptr;
  std::string fileName;
  std::string iconName;
};
