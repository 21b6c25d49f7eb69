// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MivoData;

// The kept look in its stored form, "look.json" in the data folder beside the settings:
//
//   {"format": "encore-look", "version": 1,
//    "choices": {"MeiMao1": 2, "YanJing": 5, ..., "HuaTongWei": 3},
//    "face": true,
//    "paint": ["meimao", "kouhong"]}
//
// "choices" holds every choice of the makeover (makeup colours, clothes, guitar and
// microphone parts) under its game-state name, each a whole number in the range its list
// offers, and never a dress together with a top or a bottom. "face" says that the captured
// face is kept as a picture beside the file; "paint" names the painted parts of the makeup
// face whose canvases are kept as pictures, each part at most once. Any other member, type or
// value makes the file broken: the reader then gives nothing and says why.
struct LookRecord {
  std::map<std::string, int> choices;
  bool face = false;
  std::vector<std::string> paint;
};

// The choices of a look, named as the game state names them.
struct LookChoice {
  const char* key;
  int (MivoData::*get)() const;
  void (MivoData::*set)(int);
  int low;
  int high;
};
extern const std::vector<LookChoice> kLookChoices;
// The parts of the makeup face whose paint can be kept.
extern const std::vector<std::string> kLookPaintParts;

std::string serializeLook(const LookRecord& look);
// The look of a well-formed file; nothing (and `why` set) for any other text.
std::optional<LookRecord> parseLook(std::string_view text, std::string& why);

// The choices the game state holds now, and back.
LookRecord lookOf(const MivoData& data);
void applyLook(const LookRecord& look, MivoData& data);
