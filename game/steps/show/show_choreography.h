// SPDX-License-Identifier: MIT
#pragma once

// The show's song and the moves that go with it. The song ("show_song.mp3", made by the content
// pipeline from assets/sounds/show.json) is 8 bars of 4 beats at 120 beats a minute; the moves
// are a function of the time since the song began, so they keep time on the game's own clock.
namespace show_song {

constexpr const char* kFile = "show_song.mp3";
constexpr float kBpm = 120;
constexpr int kBeats = 32;
constexpr float kBeatSeconds = 60.0f / kBpm;
constexpr float kSeconds = kBeats * kBeatSeconds;
// The bow after the last note.
constexpr float kBowSeconds = 1.4f;

}  // namespace show_song

// Where the singer's parts are at one moment of the show. Angles are in degrees, clockwise.
struct ShowPose {
  float sway = 0;      // the whole singer leans about her feet
  float headTilt = 0;  // her head tilts about her neck
  float strum = 0;     // her strumming arm swings about the shoulder
  float rock = 0;      // the guitar rocks about the strap's shoulder
  float mouth = 0;     // 0 shut .. 1 wide open
  float bounce = 0;    // 1 on a beat, dying away before the next (she bobs, the lights flash)
  float bow = 0;       // 0 upright .. 1 the deepest point of the bow
  int bar = 0;         // the bar of the song, 0 .. 7 (the lights change colour with it)
  bool singing = false;
};

// The pose `seconds` after the song began: dancing to the beat while it plays, then the bow,
// then standing still.
ShowPose showPoseAt(float seconds);
