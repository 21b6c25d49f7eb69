#pragma once

#include <functional>

// The game's singletons live for the whole process. Each one registers here, when it is
// created, how to forget itself; only the test harness calls forgetProcessSingletons(), so
// that every test starts from a fresh process state.
void registerProcessSingleton(std::function<void()> forget);

// Runs the registered forget steps, newest first, and clears the list.
void forgetProcessSingletons();
