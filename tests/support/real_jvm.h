// SPDX-License-Identifier: MIT
#pragma once

#include <jni.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/sanitizer.h"

// Why a test that starts a real JVM must not run in this process; empty when it may. The JVM
// handles SIGSEGV itself (null checks, safepoints), which AddressSanitizer's own handler would
// take for a crash, so under the sanitizers such tests run only in the ctest entry `entry`,
// which sets ASAN_OPTIONS=handle_segv=0.
inline std::string realJvmSkipReason(const std::string& entry) {
#if defined(ENCORE_ADDRESS_SANITIZER)
  const char* asan = std::getenv("ASAN_OPTIONS");
  if (!asan || !std::strstr(asan, "handle_segv=0")) {
    return "the JVM's own SIGSEGV handling needs ASAN_OPTIONS=handle_segv=0; this test runs in "
           "the separate " +
           entry + " entry";
  }
#endif
  (void)entry;
  return {};
}

using CreateJavaVM = jint (*)(JavaVM**, void**, void*);

// Starts a JVM through `create` (JNI_CreateJavaVM) with `classPath`, checked JNI, a small heap
// and fewer signal handlers of its own (-Xrs); null when it fails. A process gets one VM: it
// cannot be made again once destroyed, so it lives until the process ends.
inline JavaVM* startTestJVM(CreateJavaVM create, const std::string& classPath) {
  std::string classPathOption = "-Djava.class.path=" + classPath;
  JavaVMOption options[] = {{classPathOption.data(), nullptr},
                            {const_cast<char*>("-Xcheck:jni"), nullptr},
                            {const_cast<char*>("-Xmx64m"), nullptr},
                            {const_cast<char*>("-Xrs"), nullptr}};
  JavaVMInitArgs arguments{JNI_VERSION_1_6, 4, options, JNI_FALSE};
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (!create || create(&vm, reinterpret_cast<void**>(&env), &arguments) != JNI_OK) return nullptr;
  return vm;
}
