// SPDX-License-Identifier: MIT
#pragma once

#include "game/steps/dressup/dress_up_list.h"
#include "game/steps/portrait/save_face_view.h"

class DressUpListView;
class DressUpToolView;
class DressUpTool1View;

// The dress-up step: the singer with the face made up before, a bar of category buttons along
// the bottom, the wardrobe list at the right edge and a panel that slides the bar away.
class DressUpView : public SaveFaceView {
 public:
  static DressUpView* create();

  void onRun() override;
  // Fills the wardrobe list with the items of `kind`.
  void onAddList(DRESS_UP_LIST kind);

  DressUpListView* getListView() const { return listView; }
  DressUpToolView* getToolView() const { return toolView; }
  DressUpTool1View* getTool1View() const { return tool1View; }

 private:
  // Shrinks the stage when the category bar would cover her feet.
  void keepFeetAboveBar();

  DressUpListView* listView = nullptr;
  DressUpToolView* toolView = nullptr;
  DressUpTool1View* tool1View = nullptr;
};
