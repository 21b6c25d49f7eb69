// SPDX-License-Identifier: MIT
#include "engine/services/java_bridge.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/services/java/registry/registry_java_bridge.h"

namespace engine {
namespace {

// Checks that a call's signature is exactly the one its call form needs, puts the class name in
// slash form and passes the call to the current backend's invoke. One process-wide pointer owns
// that backend. When it is null, instance() fills it with an empty registry, and from then on
// setInstanceIfUnchosen refuses to replace it.
constexpr const char* kVoidNoArgument = "()V";
constexpr const char* kVoidStringArgument = "(Ljava/lang/String;)V";
constexpr const char* kStringAnswer = "()Ljava/lang/String;";

// A function-local static is built on first use, so it is ready even when called while the library
// is loading.
std::unique_ptr<JavaBridge>& current() {
  static std::unique_ptr<JavaBridge> backend;
  return backend;
}

bool fits(const std::string& method, const std::string& signature, const char* expected) {
  if (signature == expected) return true;
  log("java bridge: %s has signature %s, but this call needs %s; not called", method.c_str(),
      signature.c_str(), expected);
  return false;
}

}  // namespace

std::string JavaBridge::slashedClassName(std::string className) {
  std::replace(className.begin(), className.end(), '.', '/');
  return className;
}

JavaBridge& JavaBridge::instance() {
  if (!current()) current() = std::make_unique<RegistryJavaBridge>();
  return *current();
}

// The previous backend is destroyed here, so references obtained earlier from instance() become
// invalid.
void JavaBridge::setInstance(std::unique_ptr<JavaBridge> backend) {
  current() = std::move(backend);  // null: a fresh empty registry on the next use
}

bool JavaBridge::setInstanceIfUnchosen(std::unique_ptr<JavaBridge> backend) {
  // A refused backend is destroyed when the parameter goes out of scope.
  if (current() || !backend) return false;
  current() = std::move(backend);
  return true;
}

bool JavaBridge::callStaticVoidMethod(const std::string& className, const std::string& method,
                                      const std::string& signature) {
  // A signature that does not fit stops here, before invoke. Only the presence of an answer
  // counts; its text is dropped.
  return fits(method, signature, kVoidNoArgument) &&
         invoke(slashedClassName(className), method, signature, nullptr).has_value();
}

bool JavaBridge::callStaticVoidMethod(const std::string& className, const std::string& method,
                                      const std::string& signature, const std::string& argument) {
  return fits(method, signature, kVoidStringArgument) &&
         invoke(slashedClassName(className), method, signature, &argument).has_value();
}

std::optional<std::string> JavaBridge::callStaticStringMethod(const std::string& className,
                                                              const std::string& method,
                                                              const std::string& signature) {
  // An empty string is a real answer; only nullopt means there was none.
  if (!fits(method, signature, kStringAnswer)) return std::nullopt;
  return invoke(slashedClassName(className), method, signature, nullptr);
}

}  // namespace engine
