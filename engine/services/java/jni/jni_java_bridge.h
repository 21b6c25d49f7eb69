// SPDX-License-Identifier: MIT
#pragma once

#include <jni.h>

#include <string>

#include "engine/services/java_bridge.h"

namespace engine {

// The Java bridge over real JNI, for when the library runs inside a JVM. JNI_OnLoad keeps the
// VM; a thread that is not yet attached is attached on its first call (and detached when it
// ends). Every call looks the class and method up afresh, releases its local references, and
// clears any exception it leaves pending; an exception thrown by the Java method is logged.
class JniJavaBridge : public JavaBridge {
 public:
  // The VM the library was loaded into (set by JNI_OnLoad), or null.
  static JavaVM* loadedVM();
  static void setLoadedVM(JavaVM* vm);

  explicit JniJavaBridge(JavaVM* vm = loadedVM()) : vm_(vm) {}

  // The calling thread's JNI environment, attaching the thread when needed; null without a VM.
  JNIEnv* environment() const;

 protected:
  std::optional<std::string> invoke(const std::string& className, const std::string& method,
                                    const std::string& signature,
                                    const std::string* argument) override;

 private:
  JavaVM* vm_;
};

// Converts between UTF-8 text and Java strings through UTF-16, so every character (also those
// outside the Basic Multilingual Plane, and NUL) crosses unchanged; ill-formed UTF-8 becomes
// U+FFFD. The returned jstring is a local reference.
jstring toJavaString(JNIEnv* env, const std::string& text);
std::string fromJavaString(JNIEnv* env, jstring text);

// The same conversions without a VM.
std::u16string utf16FromUtf8(const std::string& text);
std::string utf8FromUtf16(const std::u16string& text);

}  // namespace engine
