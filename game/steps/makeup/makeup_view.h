// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "game/steps/portrait/save_face_view.h"

class MakeUpListView;
class MakeUpToolView;

// The makeup step screen: the singer's face close up, above a six-page panel of pencils,
// brushes, lipsticks and colour boxes, with the item list of the tool last handled. The face
// is captured on the way out (SaveFaceView::onSaveFace). The paint stays for the whole run (and,
// through the kept look, across runs): coming back shows the face as it was left. The start
// again button ("chonglai") gives a bare face: the first tap makes it wobble, a second tap
// while it wobbles wipes the paint and brings back the face's own colours.
class MakeUpView : public SaveFaceView {
 public:
  static MakeUpView* create();
  // The pictures the build draws from the makeup chosen (the eyes, the tools' tips), named for
  // decoding while the switch is covered.
  static std::vector<std::string> chosenPictures();

  void onRun() override;
  // Puts the eyes of the chosen colour into "face"/"yanjing"; `effect` adds a sparkle burst.
  void addYanJing(bool effect);
  // Shows the item list of a category (MAKE_UP_LIST).
  void onAddList(int list);
  // The bare face: every canvas erased, every makeup choice back to the face's own.
  void onStartAgain();

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

  // The start again button asks for its second tap this long.
  static constexpr float kConfirmSeconds = 2.0f;

  MakeUpListView* getListView() const { return listView; }
  MakeUpToolView* getToolView() const { return toolView; }
  // The painting canvas or container `name` inside "face", or null.
  engine::Node* getFacePart(const std::string& name) const;

 protected:
  MakeUpListView* listView = nullptr;
  MakeUpToolView* toolView = nullptr;

 private:
  void showKeptPaint();
  void onStartAgainTapped();
  bool startAgainArmed = false;
};
