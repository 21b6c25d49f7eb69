// SPDX-License-Identifier: MIT
#pragma once

namespace engine {
class EventListenerTouchOneByOne;
}
class MivoBaseView;

// The touch listener a popup base owns: registered with fixed priority -4 while the popup is in
// the scene, so the popup sees every touch before any screen, button or tool.
class PopupTouchListener {
 public:
  static constexpr int kPriority = -4;

  // Creates the listener, binds it to view's handlers and registers it.
  void attach(MivoBaseView* view);
  // Removes the listener from the dispatcher and forgets it.
  void detach();
  // Disables the listener when `disabled` is true, enables it otherwise (if it exists).
  void setDisabled(bool disabled);
  engine::EventListenerTouchOneByOne* get() const { return listener_; }

 private:
  engine::EventListenerTouchOneByOne* listener_ = nullptr;
};
