// SPDX-License-Identifier: MIT
#pragma once

// Internal to the action factories: hands a freshly made action to the autorelease pool.
namespace engine {

template <class T>
T* autoreleased(T* object) {
  if (object) object->autorelease();
  return object;
}

}  // namespace engine
