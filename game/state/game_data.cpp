// SPDX-License-Identifier: MIT
#include "game/state/game_data.h"

#include "engine/base/log.h"
#include "game/state/process_singletons.h"

// Gives access to the one MivoData instance kept by processSingleton, and offers a text splitter
// that needs no instance.
MivoData* MivoData::getInstance() {
  return processSingleton<MivoData>();
}

std::vector<std::string> MivoData::getStringVector(const std::string& text,
                                                   const std::string& separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    // Searching for an empty separator would never advance.
    engine::log("getStringVector: empty separator, text kept whole");
    if (!text.empty()) pieces.push_back(text);
    return pieces;
  }
  size_t position = 0;
  for (size_t found = text.find(separator, position); found != std::string::npos;
       found = text.find(separator, position)) {
    pieces.push_back(text.substr(position, found - position));
    position = found + separator.size();
  }
  // Adds what follows the last separator. Splitting "a,,b," at "," gives "a", "" and "b": position
  // then equals the size, so nothing is added. Empty text gives no pieces.
  if (position < text.size()) pieces.push_back(text.substr(position));
  return pieces;
}
