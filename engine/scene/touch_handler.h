// SPDX-License-Identifier: MIT
#pragma once

#include "engine/base/ref.h"
#include "engine/input/event_listener.h"

namespace engine {

class Node;
class Touch;

// Something that handles one touch at a time (a scroll view, a menu).
class TouchHandler {
 public:
  // True when the handler takes the touch.
  virtual bool onTouchBegan(Touch* touch) = 0;
  virtual void onTouchMoved(Touch* touch) = 0;
  virtual void onTouchEnded(Touch* touch) = 0;
  virtual void onTouchCancelled(Touch* touch) = 0;

 protected:
  ~TouchHandler() = default;
};

// Registers a one-by-one listener with `node`'s scene-graph priority that hands every touch to
// `handler`; null when no listener can be made.
RefPtr<EventListenerTouchOneByOne> listenForTouches(Node& node, TouchHandler& handler,
                                                    bool swallow);
// Unregisters the listener (if it still is) and forgets it.
void stopListening(RefPtr<EventListenerTouchOneByOne>& listener);

}  // namespace engine
