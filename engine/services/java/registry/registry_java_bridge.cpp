// SPDX-License-Identifier: MIT
#include "engine/services/java/registry/registry_java_bridge.h"

#include <algorithm>

namespace engine {
// Answers bridge calls from a map of C++ functions keyed by class, method and signature.
// Registration converts dots in the class name to slashes, the form invoke receives, so both
// spellings reach one entry; registering a key again replaces its function. Calls are recorded
// whether or not a function is found.
void RegistryJavaBridge::registerMethod(const std::string& className, const std::string& method,
                                        const std::string& signature, Method implementation) {
  methods_[Key{slashedClassName(className), method, signature}] = std::move(implementation);
}

void RegistryJavaBridge::unregisterMethod(const std::string& className, const std::string& method,
                                          const std::string& signature) {
  methods_.erase(Key{slashedClassName(className), method, signature});
}

// Class and signature are ignored, so methods of the same name in different classes are counted
// together.
int RegistryJavaBridge::count(const std::string& method) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& call) {
    return call.found && call.method == method;
  }));
}

std::optional<std::string> RegistryJavaBridge::invoke(const std::string& className,
                                                      const std::string& method,
                                                      const std::string& signature,
                                                      const std::string* argument) {
  Call call{className, method, signature, {}, false};
  if (argument) call.arguments.push_back(*argument);
  auto found = methods_.find(Key{className, method, signature});
  call.found = found != methods_.end();
  // Recorded before the implementation runs, so it already sees its own call in calls().
  calls_.push_back(call);
  if (!call.found) return std::nullopt;
  // A copy: the implementation may register or unregister methods while it runs.
  Method implementation = found->second;
  return implementation(call.arguments);
}

}  // namespace engine
