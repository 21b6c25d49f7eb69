// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "game/steps/microphone/microphone_types.h"
#include "game/view/base_view.h"

class MakeMicrophoneListView;
class MakeMicrophoneToolView;

// The microphone step: the player builds a microphone on a circuit board from the tool strip,
// then picks the look of its head, handle and tail from three lists. This view holds the
// build area and the finished, tilted microphone ("dress"), which sings when tapped.
class MakeMicrophoneView : public MivoBaseView {
 public:
  static MakeMicrophoneView* create();
  // The pictures of the first microphone parts, which every visit starts from: what the build
  // draws, named for decoding while the switch is covered.
  static std::vector<std::string> startPictures();

  void onRun() override;
  // Redraw one slot of the finished microphone from the game state; withEffect adds a sparkle
  // burst with a chime.
  void addHuaTongTou(bool withEffect);
  void addHuaTongBa(bool withEffect);
  void addHuaTongWei(bool withEffect);
  // Opens the decoration list of `kind`.
  void addList(MICROPHONE_LIST kind);
  // Makes a hint mark blink forever.
  void onTiShiAction(engine::Node* node);
  // A tap on the finished microphone sings a little echoing "la-la" into it.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

  MakeMicrophoneListView* getListView() const { return listView; }
  MakeMicrophoneToolView* getToolView() const { return toolView; }

 private:
  void redrawSlot(const char* slotName, const char* picturePrefix, int number, bool withEffect);

  MakeMicrophoneListView* listView = nullptr;
  MakeMicrophoneToolView* toolView = nullptr;
};
