// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {

// Calls static methods of Java classes by class name ("org/encore/lib/PlatformHelper"; dots
// are accepted too), method name and JNI signature. Three call forms exist, each with the one
// signature it fits: no argument, no answer "()V"; one text argument "(Ljava/lang/String;)V";
// no argument, a text answer "()Ljava/lang/String;". A method (or class) that cannot be found
// is skipped without a message and the caller is told: false or no answer. A signature that
// does not fit the call form is refused with one log line (calling it would corrupt the VM).
// Main thread only.
class JavaBridge {
 public:
  // The backend the host chose; an empty registry until one is chosen.
  static JavaBridge& instance();
  // Replaces the backend; null restores a fresh empty registry.
  static void setInstance(std::unique_ptr<JavaBridge> backend);
  // Installs `backend` only when none has been chosen or used yet; true when it was installed.
  // A library loaded into a JVM uses this to make JNI the default without overriding a host.
  static bool setInstanceIfUnchosen(std::unique_ptr<JavaBridge> backend);

  virtual ~JavaBridge() = default;

  // The slash form of a class name: "org.encore.lib.Helper" -> "org/encore/lib/Helper".
  static std::string slashedClassName(std::string className);

  bool callStaticVoidMethod(const std::string& className, const std::string& method,
                            const std::string& signature);
  bool callStaticVoidMethod(const std::string& className, const std::string& method,
                            const std::string& signature, const std::string& argument);
  std::optional<std::string> callStaticStringMethod(const std::string& className,
                                                    const std::string& method,
                                                    const std::string& signature);

 protected:
  // The backend's call, with the class name in slash form and the signature checked; an
  // argument only for "(Ljava/lang/String;)V". Answers nothing when the method was not run.
  virtual std::optional<std::string> invoke(const std::string& className, const std::string& method,
                                            const std::string& signature,
                                            const std::string* argument) = 0;
};

}  // namespace engine
