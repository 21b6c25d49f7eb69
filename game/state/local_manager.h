// SPDX-License-Identifier: MIT
#pragma once

#include "game/state/process_singletons.h"

// Copies the stored part of the game state (coins, trophy progress, trophy positions) between
// MivoData and the settings store.
class MivoLocalManager {
 public:
  static MivoLocalManager* getInstance();

  // Reads "coin", "trophy" and "trophy1x" … "trophy4y" (0 when absent) into MivoData.
  void onReadLocal();
  // Writes the same ten keys, in the same order, from MivoData, as one write of the store.
  void onWriteLocal();

 private:
  MivoLocalManager() = default;
  friend MivoLocalManager* processSingleton<MivoLocalManager>();
};
