// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

#include "engine/base/geometry.h"
#include "game/steps/portrait/save_face_view.h"

namespace engine {
class Sprite;
}

// The stage show, the last step: the singer in everything chosen on the way, with the made-up
// face and the instruments she built, on a stage before a cheering crowd while big sparkles
// burst around her. She sings a short song, strumming and swaying in time while the lights
// flash on the beat; then she bows, confetti falls, "Bravo!" appears and the camera is offered.
// She can be dragged about the stage (never off it) and turned round with a tap, and a tap on
// the crowd makes that part of it jump and cheer.
class ShowView : public SaveFaceView {
 public:
  static ShowView* create();

  void onRun() override;
  // Claims a touch that starts on the offered camera, on the singer or on the crowd.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  // Moves the singer with the finger.
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  // A tap (at most 10 units on both axes) turns her the other way; a tap on the camera takes
  // the photo.
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onExit() override;

  // Seconds of the show so far on the view's own clock (it stops while the view is paused).
  float getSongTime() const { return songTime; }
  bool getIsSongOver() const { return songOver; }

  ShowView() = default;

 private:
  // A part of the singer that the dance moves, and where the layout put it.
  struct RestPose {
    engine::Node* node;
    engine::Vec2 position;
    float rotation;
  };

  engine::Node* girl() const;
  // One big sparkle burst at a random point of the window.
  void addBigSparkle();
  // The instruments are on stage only once their steps are open.
  void showOpenInstruments();
  // Remembers where the moving parts rest, once the look is drawn.
  void collectMovingParts();
  // One frame of the show: the pose of the song's moment, the lights and the end.
  void onPerform(float dt);
  void applyPose(float seconds);
  void onSongEnd();
  // Makes the third of the crowd under `point` jump and cheer; false when no crowd is there.
  bool onCrowdTouched(engine::Vec2 point);
  // Keeps at least half of the singer inside the window.
  void keepSingerOnStage();

  engine::Vec2 touchStart;  // where the current touch began, world coordinates
  engine::Vec2 lastTouch;   // where the finger was at the previous move

  float songTime = 0;
  bool songOver = false;
  int lastNoteBeat = -1;
  float girlScaleY = 1;
  std::vector<RestPose> headParts;
  std::vector<RestPose> armParts;
  std::vector<RestPose> guitarParts;
  engine::Node* front = nullptr;  // the stage front and the crowd ("show1.csb")
  engine::Sprite* camera = nullptr;
};
