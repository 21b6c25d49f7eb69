// SPDX-License-Identifier: MIT
#include "engine/scene/touch_handler.h"

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"

namespace engine {

// Connects a touch handler to the event dispatcher through a listener whose callbacks forward to
// it. They hold the handler by reference, so it must outlive the listener's registration; the
// returned pointer is what the caller later passes to stopListening.
RefPtr<EventListenerTouchOneByOne> listenForTouches(Node& node, TouchHandler& handler,
                                                    bool swallow) {
  RefPtr<EventListenerTouchOneByOne> listener(EventListenerTouchOneByOne::create());
  if (!listener) return nullptr;
  listener->setSwallowTouches(swallow);
  listener->onTouchBegan = [&handler](Touch* t, Event*) { return handler.onTouchBegan(t); };
  listener->onTouchMoved = [&handler](Touch* t, Event*) { handler.onTouchMoved(t); };
  listener->onTouchEnded = [&handler](Touch* t, Event*) { handler.onTouchEnded(t); };
  listener->onTouchCancelled = [&handler](Touch* t, Event*) { handler.onTouchCancelled(t); };
  Runtime::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener.get(),
                                                                                  &node);
  return listener;
}

// A listener that is no longer registered is only forgotten. The caller's own pointer becomes
// null, so a second call does nothing.
void stopListening(RefPtr<EventListenerTouchOneByOne>& listener) {
  if (listener && listener->isRegistered()) {
    Runtime::instance().getEventDispatcher().removeEventListener(listener.get());
  }
  listener.reset();
}

}  // namespace engine
