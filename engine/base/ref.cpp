// SPDX-License-Identifier: MIT
#include "engine/base/ref.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

// Deletes an object when its last reference goes, and keeps autoreleased objects in a shared list
// until drain() drops one reference for each entry.
Ref::~Ref() = default;

void Ref::release() {
  if (count_ == 0) {
    log("engine: release of an object with no references left");
    return;
  }
  if (--count_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::shared().add(this);
  return this;
}

AutoreleasePool& AutoreleasePool::shared() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::drain() {
  std::vector<Ref*> pending;
  // A destructor run by release() may autorelease something, and growing the list being looped
  // over would invalidate its iterators.
  pending.swap(objects_);
  for (Ref* object : pending) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
