// SPDX-License-Identifier: MIT
#pragma once

// The sub-step of the microphone build; the strip's active tools say which one it is.
enum MICROPHONE_STEP : int {
  MICROPHONE_STEP_BOARD = 1,       // the circuit board
  MICROPHONE_STEP_COMPONENT1 = 2,  // the five components, one after another
  MICROPHONE_STEP_COMPONENT2 = 3,
  MICROPHONE_STEP_COMPONENT3 = 4,
  MICROPHONE_STEP_COMPONENT4 = 5,
  MICROPHONE_STEP_COMPONENT5 = 6,
  MICROPHONE_STEP_SOLDER = 7,  // the soldering iron over the five components
  MICROPHONE_STEP_HANDLE = 8,
  MICROPHONE_STEP_HEAD = 9,
  MICROPHONE_STEP_TAIL = 10,
  MICROPHONE_STEP_SWITCH = 11,
  MICROPHONE_STEP_DRESS = 12,  // the finished microphone is decorated from the lists
};

// The decoration lists of the finished microphone, eight items each.
enum MICROPHONE_LIST : int {
  MICROPHONE_LIST_HEAD = 1,    // HuaTongTou
  MICROPHONE_LIST_HANDLE = 2,  // HuaTongBa
  MICROPHONE_LIST_TAIL = 3,    // HuaTongWei
};
