// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "game/steps/portrait/save_face_view.h"

class MakeUpListView;
class MakeUpToolView;

// The makeup step screen: the singer's face close up, above a six-page panel of pencils,
// brushes, lipsticks and colour boxes, with the item list of the tool last handled. The face
// is captured on the way out (SaveFaceView::onSaveFace).
class MakeUpView : public SaveFaceView {
 public:
  static MakeUpView* create();

  void onRun() override;
  // Puts the eyes of the chosen colour into "face"/"yanjing"; `effect` adds a sparkle burst.
  void addYanJing(bool effect);
  // Shows the item list of a category (MAKE_UP_LIST).
  void onAddList(int list);

  MakeUpListView* getListView() const { return listView; }
  MakeUpToolView* getToolView() const { return toolView; }
  // The painting canvas or container `name` inside "face", or null.
  engine::Node* getFacePart(const std::string& name) const;

 protected:
  MakeUpListView* listView = nullptr;
  MakeUpToolView* toolView = nullptr;
};
