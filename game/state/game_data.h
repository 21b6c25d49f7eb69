// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "game/state/process_singletons.h"

namespace engine {
class RenderTexture;
}

// One property: a field with a virtual getter and a virtual setter that only stores the value.
#define MIVO_PROPERTY(Type, Name, initial) \
 protected:                                \
  Type Name##_ = initial;                  \
                                           \
 public:                                   \
  virtual Type get##Name() const {         \
    return Name##_;                        \
  }                                        \
  virtual void set##Name(Type value) {     \
    Name##_ = value;                       \
  }

// The game state: the single in-memory record of every choice and progress value of a run.
// Item choices are the 1-based number of the chosen item of a category (0 = nothing chosen).
class MivoData {
 public:
  // The single instance, created with the defaults below on the first call.
  static MivoData* getInstance();
  virtual ~MivoData() = default;

  // Splits `text` at every `separator`, left to right. Empty pieces between separators are
  // kept; a trailing empty piece is not. An empty separator yields the text as one piece.
  static std::vector<std::string> getStringVector(const std::string& text,
                                                  const std::string& separator);

  MIVO_PROPERTY(bool, BannerClose, false)
  MIVO_PROPERTY(bool, BannerSuccess, false)
  MIVO_PROPERTY(bool, FirstHome, false)
  MIVO_PROPERTY(int, MeiMao1, 1)  // eyebrows
  MIVO_PROPERTY(int, MeiMao2, 1)
  MIVO_PROPERTY(int, MeiMao3, 1)
  MIVO_PROPERTY(int, YanJing, 12)  // iris
  MIVO_PROPERTY(int, YanYing, 1)   // eyeshadow
  MIVO_PROPERTY(int, YanXian, 1)   // eyeliner
  MIVO_PROPERTY(int, JieMao1, 1)   // eyelashes
  MIVO_PROPERTY(int, JieMao2, 1)
  MIVO_PROPERTY(int, JieMao3, 1)
  MIVO_PROPERTY(int, SaiHong, 1)            // blush
  MIVO_PROPERTY(int, KouHong, 1)            // lipstick
  MIVO_PROPERTY(int, XieZi, 1)              // shoes
  MIVO_PROPERTY(int, TouShi, 0)             // headwear
  MIVO_PROPERTY(int, ErHuan, 0)             // earrings
  MIVO_PROPERTY(int, XiangLian, 0)          // necklace
  MIVO_PROPERTY(int, LianYiQun, 0)          // dress (instead of top and bottom)
  MIVO_PROPERTY(int, TouFa, 9)              // hair
  MIVO_PROPERTY(int, ShangYi, 1)            // top
  MIVO_PROPERTY(int, XiaYi, 1)              // bottom
  MIVO_PROPERTY(int, QinBing, 8)            // guitar neck
  MIVO_PROPERTY(int, QinTou, 8)             // guitar head
  MIVO_PROPERTY(int, QinTi, 8)              // guitar body
  MIVO_PROPERTY(int, QinBeiDai, 8)          // guitar strap
  MIVO_PROPERTY(int, HuaTongTou, 1)         // microphone head
  MIVO_PROPERTY(int, HuaTongBa, 1)          // microphone handle
  MIVO_PROPERTY(int, HuaTongWei, 1)         // microphone tail
  MIVO_PROPERTY(int, OpenTrophy, 0)         // highest trophy earned so far
  MIVO_PROPERTY(bool, IsOpenTrophy, false)  // a new trophy waits to be presented
  MIVO_PROPERTY(int, PresentedTrophy, 0)    // highest trophy the award popup showed this run
  MIVO_PROPERTY(int, CoinNum, 0)
  MIVO_PROPERTY(int, Trophy1X, 0)  // trophy positions on the trophy screen; (0, 0) = never placed
  MIVO_PROPERTY(int, Trophy1Y, 0)
  MIVO_PROPERTY(int, Trophy2X, 0)
  MIVO_PROPERTY(int, Trophy2Y, 0)
  MIVO_PROPERTY(int, Trophy3X, 0)
  MIVO_PROPERTY(int, Trophy3Y, 0)
  MIVO_PROPERTY(int, Trophy4X, 0)
  MIVO_PROPERTY(int, Trophy4Y, 0)
  MIVO_PROPERTY(bool, MapStep2, true)  // map steps open (in memory only)
  MIVO_PROPERTY(bool, MapStep3, true)
  MIVO_PROPERTY(bool, MapStep4, true)
  MIVO_PROPERTY(bool, MapStep5, true)
  MIVO_PROPERTY(bool, MapStep6, true)
  MIVO_PROPERTY(bool, MapStep2First, false)  // first-visit animation of a step still due
  MIVO_PROPERTY(bool, MapStep3First, false)
  MIVO_PROPERTY(bool, MapStep4First, false)
  MIVO_PROPERTY(bool, MapStep5First, false)
  MIVO_PROPERTY(bool, MapStep6First, false)
  MIVO_PROPERTY(engine::RenderTexture*, SaveFace, nullptr)  // captured portrait, not owned
  MIVO_PROPERTY(bool, BannerVisible, false)
  // Package identifiers of the applications installed on the device.
  MIVO_PROPERTY(std::vector<std::string>, AppList, {})

 protected:
  MivoData() = default;
  friend MivoData* processSingleton<MivoData>();
};

#undef MIVO_PROPERTY
