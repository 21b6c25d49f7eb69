// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <new>

// The game's singletons live for the whole process. Each one registers here, when it is
// created, how to forget itself; only the test harness calls forgetProcessSingletons(), so
// that every test starts from a fresh process state.
void registerProcessSingleton(std::function<void()> forget);

// Runs the registered forget steps, newest first, and clears the list.
void forgetProcessSingletons();

// The instance of a plain (non-node) singleton: created on first use with a non-throwing
// allocation, kept for the life of the process. A class with a private constructor names
// `friend T* processSingleton<T>();`.
template <class T>
T* processSingleton() {
  static T* instance = nullptr;
  if (!instance) {
    instance = new (std::nothrow) T();
    registerProcessSingleton([] {
      delete instance;
      instance = nullptr;
    });
  }
  return instance;
}
