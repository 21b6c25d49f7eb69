// SPDX-License-Identifier: MIT
#include "engine/actions/instant_actions.h"

#include <new>
#include <utility>

#include "engine/actions/autoreleased.h"
#include "engine/scene/node.h"

namespace engine {

// Runs actions that do their whole work in one update() call and ignore the progress value passed
// to it. Each create() hands back an autoreleased object, so a caller that keeps it past the next
// pool drain must retain it. clone() goes back through create() with the stored parameters, and an
// action that needs its target reads it only inside update().
CallFunc::CallFunc(std::function<void()> function) : function_(std::move(function)) {}
CallFunc* CallFunc::create(std::function<void()> function) {
  return autoreleased(new (std::nothrow) CallFunc(std::move(function)));
}
CallFunc* CallFunc::clone() const {
  return create(function_);
}
void CallFunc::update(float) {
  // Calling an empty std::function throws std::bad_function_call, so an action made without a
  // function does nothing.
  if (function_) function_();
}

Show* Show::create() {
  return autoreleased(new (std::nothrow) Show());
}
Show* Show::clone() const {
  return create();
}
void Show::update(float) {
  getTarget()->setVisible(true);
}

Hide* Hide::create() {
  return autoreleased(new (std::nothrow) Hide());
}
Hide* Hide::clone() const {
  return create();
}
void Hide::update(float) {
  getTarget()->setVisible(false);
}

RemoveSelf* RemoveSelf::create() {
  return autoreleased(new (std::nothrow) RemoveSelf());
}
RemoveSelf* RemoveSelf::clone() const {
  return create();
}
void RemoveSelf::update(float) {
  getTarget()->removeFromParent();
}

Place* Place::create(Vec2 position) {
  return autoreleased(new (std::nothrow) Place(position));
}
Place* Place::clone() const {
  return create(position_);
}
void Place::update(float) {
  getTarget()->setPosition(position_);
}

}  // namespace engine
