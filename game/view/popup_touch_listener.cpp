// SPDX-License-Identifier: MIT
#include "game/view/popup_touch_listener.h"

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "game/view/base_view.h"

// Detaching first means a repeated call leaves one registered listener, not two. The view must not
// be null.
void PopupTouchListener::attach(MivoBaseView* view) {
  detach();
  listener_ = view->makeTouchListener();
  engine::Runtime::instance().getEventDispatcher().addEventListenerWithFixedPriority(listener_,
                                                                                     kPriority);
}

// Does nothing when no listener is attached, so repeated calls are harmless.
void PopupTouchListener::detach() {
  if (!listener_) return;
  engine::Runtime::instance().getEventDispatcher().removeEventListener(listener_);
  listener_ = nullptr;
}

// The state lives in the listener, so it does not carry over to the next attach.
void PopupTouchListener::setDisabled(bool disabled) {
  if (listener_) listener_->setEnabled(!disabled);
}
