// SPDX-License-Identifier: MIT
#include "engine/input/event_listener.h"

#include <new>

namespace engine {

// Both factories allocate without throwing and autorelease the result, so a caller gets null when
// memory runs out and must have the listener retained to keep it.
EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
  auto* listener = new (std::nothrow) EventListenerTouchOneByOne();
  if (listener) listener->autorelease();
  return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
  auto* listener = new (std::nothrow) EventListenerKeyboard();
  if (listener) listener->autorelease();
  return listener;
}

}  // namespace engine
