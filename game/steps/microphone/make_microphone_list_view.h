// SPDX-License-Identifier: MIT
#pragma once

#include "game/steps/microphone/microphone_types.h"
#include "game/toolkit/list_icon_view.h"
#include "game/toolkit/list_view.h"

// The decoration list of the finished microphone: eight heads, handles or tails.
class MakeMicrophoneListView : public MivoListView {
 public:
  static MakeMicrophoneListView* create();

  void onRun() override;
  // Fills the list with the eight items of `kind`, replacing what it showed, and slides it in.
  void addList(MICROPHONE_LIST kind);
};

// One item of the microphone lists: choosing it puts the part on the finished microphone.
class MakeMicrophoneListIconView : public MivoListIconView {
 public:
  static MakeMicrophoneListIconView* create();

  void onClick() override;
};
