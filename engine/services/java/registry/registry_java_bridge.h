// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/services/java_bridge.h"

namespace engine {

// A Java bridge answered by C++ functions registered by class, method and signature: the
// desktop shell's stand-in for the Java side, and the tests'. Every call is remembered.
class RegistryJavaBridge : public JavaBridge {
 public:
  // Receives the call's arguments (none or one text); the answer is used by string methods.
  using Method = std::function<std::string(const std::vector<std::string>& arguments)>;

  struct Call {
    std::string className;
    std::string method;
    std::string signature;
    std::vector<std::string> arguments;
    bool found = false;  // a registered method ran
  };

  void registerMethod(const std::string& className, const std::string& method,
                      const std::string& signature, Method implementation);
  void unregisterMethod(const std::string& className, const std::string& method,
                        const std::string& signature);

  const std::vector<Call>& calls() const { return calls_; }
  void clearCalls() { calls_.clear(); }
  // How many calls named `method` ran a registered implementation.
  int count(const std::string& method) const;

 protected:
  std::optional<std::string> invoke(const std::string& className, const std::string& method,
                                    const std::string& signature,
                                    const std::string* argument) override;

 private:
  using Key = std::tuple<std::string, std::string, std::string>;
  std::map<Key, Method> methods_;
  std::vector<Call> calls_;
};

}  // namespace engine
