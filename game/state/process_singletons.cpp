// SPDX-License-Identifier: MIT
#include "game/state/process_singletons.h"

#include <utility>
#include <vector>

namespace {

// Keeps the forget steps in a local static, so the list exists even when the first singleton
// registers during static initialisation.
std::vector<std::function<void()>>& forgetSteps() {
  static std::vector<std::function<void()>> steps;
  return steps;
}

}  // namespace

void registerProcessSingleton(std::function<void()> forget) {
  forgetSteps().push_back(std::move(forget));
}

void forgetProcessSingletons() {
  // Moved out first, so a step that registers again cannot disturb the loop; its entry waits for
  // the next call.
  auto steps = std::move(forgetSteps());
  forgetSteps().clear();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
}
