// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// Intrusive reference counting. An object starts with one reference owned by its creator.
// `autorelease()` hands that reference to the pool, which the runtime drains once a frame:
// an object nobody retained by then is deleted.
class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  void retain() { ++count_; }
  // Drops one reference; deletes the object when none is left.
  void release();
  // Moves the creator's reference into the current autorelease pool. Returns this.
  Ref* autorelease();
  uint32_t referenceCount() const { return count_; }

 protected:
  Ref() = default;
  virtual ~Ref();

 private:
  uint32_t count_ = 1;
};

// The frame's pool of pending releases.
class AutoreleasePool {
 public:
  static AutoreleasePool& shared();
  void add(Ref* object) { objects_.push_back(object); }
  // Releases everything added so far (objects added while draining wait for the next drain).
  void drain();
  size_t size() const { return objects_.size(); }
  bool contains(const Ref* object) const;

 private:
  std::vector<Ref*> objects_;
};

// An owning reference: retains on copy or adopt-by-pointer, releases when destroyed.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(std::nullptr_t) {}
  // Retains `object` (it stays valid even when its autorelease is drained).
  RefPtr(T* object) : ptr_(object) {
    if (ptr_) ptr_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
  RefPtr(RefPtr&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
  template <class U>
  RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
  ~RefPtr() { reset(); }

  RefPtr& operator=(RefPtr o) noexcept {
    std::swap(ptr_, o.ptr_);
    return *this;
  }
  void reset() {
    if (ptr_) std::exchange(ptr_, nullptr)->release();
  }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  bool operator==(const RefPtr& o) const { return ptr_ == o.ptr_; }
  bool operator==(const T* o) const { return ptr_ == o; }

 private:
  T* ptr_ = nullptr;
};

// Creates an object owned solely by the returned pointer (nothing is autoreleased).
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
  T* raw = new T(std::forward<Args>(args)...);
  RefPtr<T> p(raw);
  raw->release();
  return p;
}

// Allocates a T without throwing and runs `init(*t)`; returns it autoreleased, or null (and
// nothing leaks) when allocation or init fails. The pattern behind every create().
template <class T, class Init>
T* createAutoreleased(Init&& init) {
  T* object = new (std::nothrow) T();
  if (!object) return nullptr;
  if (!init(*object)) {
    object->release();
    return nullptr;
  }
  object->autorelease();
  return object;
}

template <class T>
T* createAutoreleased() {
  return createAutoreleased<T>([](T& t) { return t.init(); });
}

}  // namespace engine
