// SPDX-License-Identifier: MIT
#include "engine/services/java_bridge.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/base/log.h"
#include "engine/services/java/jni/jni_java_bridge.h"
#include "engine/services/java/registry/registry_java_bridge.h"
#include "support/real_jvm.h"

namespace engine {
namespace {

// Tests static calls into Java through two bridges: a registry that runs C++ functions stored by
// class, method and signature, and a JNI bridge that calls a probe class in a real JVM. The
// registry tests each use a bridge of their own, while the JavaBridge tests change the
// process-wide instance and put it back to unchosen when done. The JNI tests share one VM from
// testVM(), since a process can create only one, and wrap it in a new bridge each time. In
// between, the UTF-8 and UTF-16 conversions are checked on their own.
constexpr const char* kHelper = "org/encore/lib/PlatformHelper";

TEST(RegistryJavaBridge, CallsTheImplementationRegisteredForClassMethodAndSignature) {
  RegistryJavaBridge bridge;
  int shown = 0;
  std::string opened;
  // The comma counts the call and then yields an empty text, since an implementation returns text
  // even for a void signature.
  bridge.registerMethod(kHelper, "showBanner", "()V", [&](auto&) { return ++shown, ""; });
  bridge.registerMethod(kHelper, "onApp", "(Ljava/lang/String;)V", [&](const auto& arguments) {
    opened = arguments.at(0);
    return std::string();
  });
  // Registered with dots but called with slashes below, to show that both spellings name the same
  // class.
  bridge.registerMethod("org.encore.lib.PlatformHelper", "getBannerHeight", "()Ljava/lang/String;",
                        [](auto&) { return std::string("90"); });

  EXPECT_TRUE(bridge.callStaticVoidMethod(kHelper, "showBanner", "()V"));
  EXPECT_TRUE(bridge.callStaticVoidMethod(kHelper, "onApp", "(Ljava/lang/String;)V", "id=x"));
  EXPECT_EQ(bridge.callStaticStringMethod(kHelper, "getBannerHeight", "()Ljava/lang/String;"),
            "90");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(opened, "id=x");
  EXPECT_EQ(bridge.count("showBanner"), 1);
  ASSERT_EQ(bridge.calls().size(), 3u);
  EXPECT_EQ(bridge.calls()[1].arguments, std::vector<std::string>{"id=x"});
  EXPECT_EQ(bridge.calls()[2].className, kHelper);  // dotted names meet the slashed ones
}

TEST(RegistryJavaBridge, MissingMethodsAreSkippedSilentlyAndReported) {
  RegistryJavaBridge bridge;
  // The method is registered for one class only, so the same name on another class must miss.
  bridge.registerMethod(kHelper, "onExit", "()V", [](auto&) { return std::string(); });
  LogCapture log;
  EXPECT_FALSE(bridge.callStaticVoidMethod(kHelper, "hideBanner", "()V"));
  EXPECT_FALSE(bridge.callStaticVoidMethod("org/other/Helper", "onExit", "()V"));
  EXPECT_EQ(bridge.callStaticStringMethod(kHelper, "getSDPictures", "()Ljava/lang/String;"),
            std::nullopt);
  bridge.unregisterMethod(kHelper, "onExit", "()V");
  EXPECT_FALSE(bridge.callStaticVoidMethod(kHelper, "onExit", "()V"));
  // A missing method is an expected case, so it leaves a record in calls() but no log line.
  EXPECT_TRUE(log.lines().empty());
  ASSERT_EQ(bridge.calls().size(), 4u);
  EXPECT_FALSE(bridge.calls()[0].found);
  // This method was asked for twice, and both tries are among the four records. The count is still
  // 0, so it covers only calls that found an implementation.
  EXPECT_EQ(bridge.count("onExit"), 0);
}

TEST(RegistryJavaBridge, SignaturesThatDoNotFitTheCallAreRefusedWithALogLine) {
  RegistryJavaBridge bridge;
  int runs = 0;
  auto counting = [&](auto&) { return ++runs, std::string("x"); };
  bridge.registerMethod(kHelper, "onApp", "(Ljava/lang/String;)V", counting);
  bridge.registerMethod(kHelper, "getBannerHeight", "()V", counting);
  LogCapture log;
  // Each of these names a registered method with its exact signature, but the call does not fit
  // it: first no argument where one is declared, then an argument where none is, then text wanted
  // from a void method.
  EXPECT_FALSE(bridge.callStaticVoidMethod(kHelper, "onApp", "(Ljava/lang/String;)V"));
  EXPECT_FALSE(bridge.callStaticVoidMethod(kHelper, "getBannerHeight", "()V", "arg"));
  EXPECT_FALSE(bridge.callStaticStringMethod(kHelper, "getBannerHeight", "()V"));
  // The check comes before the call, so an implementation does not run with arguments it cannot
  // expect.
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(log.lines().size(), 3u);
}

TEST(RegistryJavaBridge, AnImplementationMayChangeTheRegistryWhileItRuns) {
  RegistryJavaBridge bridge;
  // The function removes its own entry and goes on using its captured reference. The bridge must
  // therefore keep the function alive while it runs, apart from the entry.
  bridge.registerMethod(kHelper, "onAllInit", "()V", [&bridge](auto&) {
    bridge.unregisterMethod(kHelper, "onAllInit", "()V");
    // A hundred additions make the registry grow during the call, which would expose a bridge that
    // holds on to a place inside its container.
    for (int i = 0; i < 100; ++i) {
      bridge.registerMethod(kHelper, "m" + std::to_string(i), "()V", [](auto&) { return ""; });
    }
    return std::string();
  });
  EXPECT_TRUE(bridge.callStaticVoidMethod(kHelper, "onAllInit", "()V"));
  EXPECT_FALSE(bridge.callStaticVoidMethod(kHelper, "onAllInit", "()V"));
  EXPECT_TRUE(bridge.callStaticVoidMethod(kHelper, "m99", "()V"));
}

TEST(JavaBridge, InstanceIsAnEmptyRegistryUntilTheHostChooses) {
  JavaBridge::setInstance(nullptr);
  // Casting a pointer gives null for another type instead of throwing, so the next line can report
  // it.
  auto* registry = dynamic_cast<RegistryJavaBridge*>(&JavaBridge::instance());
  ASSERT_NE(registry, nullptr);
  EXPECT_FALSE(JavaBridge::instance().callStaticVoidMethod(kHelper, "showSplash", "()V"));
  JavaBridge::setInstance(nullptr);
}

TEST(JavaBridge, AnUnchosenBackendCanBeInstalledOnceWithoutOverridingTheHost) {
  JavaBridge::setInstance(nullptr);
  auto first = std::make_unique<RegistryJavaBridge>();
  // The address is noted before ownership moves away, so that the instance can be compared with it
  // later.
  JavaBridge* chosen = first.get();
  EXPECT_TRUE(JavaBridge::setInstanceIfUnchosen(std::move(first)));
  // The second offer is refused and the first backend stays, as the address check below confirms.
  EXPECT_FALSE(JavaBridge::setInstanceIfUnchosen(std::make_unique<RegistryJavaBridge>()));
  EXPECT_EQ(&JavaBridge::instance(), chosen);

  JavaBridge::setInstance(nullptr);
  JavaBridge::instance();  // used: the empty registry now stands
  EXPECT_FALSE(JavaBridge::setInstanceIfUnchosen(std::make_unique<RegistryJavaBridge>()));
  JavaBridge::setInstance(nullptr);
}

TEST(JavaStrings, Utf8AndUtf16ConvertBothWaysAndIllFormedInputBecomesReplacement) {
  // The length counts bytes: 7 for the first word, 1 for the space, 4 for the microphone, 1 for
  // the space and 3 for "a", the zero and "b", which makes 16. Without it the text would end at
  // the zero.
  const std::string text = std::string("Grüße 🎤 a\0b", 16);
  EXPECT_EQ(utf8FromUtf16(utf16FromUtf8(text)), text);
  // U+1F3A4 needs a surrogate pair: less 0x10000 it is 0xF3A4, whose upper ten bits 0x3C give D83C
  // and lower ten bits 0x3A4 give DFA4.
  EXPECT_EQ(utf16FromUtf8("🎤"), std::u16string(u"\xD83C\xDFA4"));
  // A run of bad bytes becomes a single replacement character: the three bytes of the surrogate
  // give one, and so do two stray continuation bytes. The literals with "b" are split because a
  // hexadecimal escape would otherwise take the b as another digit.
  struct Case {
    std::string input;
    std::u16string expected;
  } cases[] = {
      {"\xC0\xAF", u"\xFFFD"},      // overlong '/'
      {"\xED\xA0\x80", u"\xFFFD"},  // an encoded surrogate
      {"\xE2\x82", u"\xFFFD"},      // cut short
      {"a\xFF"
       "b",
       u"a\xFFFD"
       "b"},                            // not a lead byte
      {"\xF4\x90\x80\x80", u"\xFFFD"},  // past U+10FFFF
      {"\x80\x80x", u"\xFFFDx"},        // stray continuation bytes
  };
  for (const auto& c : cases) EXPECT_EQ(utf16FromUtf8(c.input), c.expected) << c.input;
  // The expected bytes EF BF BD are U+FFFD in UTF-8; the x after the lone surrogate must survive.
  EXPECT_EQ(utf8FromUtf16(u"\xD800x"), "\xEF\xBF\xBDx");  // unpaired surrogate
}

// One JVM per process (a VM cannot be created again after it is destroyed); it lives until
// the process ends. The helper class comes from the jar the build compiled.
JavaVM* testVM(std::string& problem) {
  static JavaVM* vm = nullptr;
  static std::string failure;
  static bool tried = false;
  // A failure is remembered as well, so later tests get the same message and do not try to create
  // a VM again.
  if (tried) {
    problem = failure;
    return vm;
  }
  tried = true;
  std::vector<std::string> candidates;
  // JAVA_HOME comes first, so a developer's choice wins over the path fixed at build time and the
  // system's default.
  if (const char* home = std::getenv("JAVA_HOME")) {
    candidates.push_back(std::string(home) + "/lib/server/libjvm.so");
  }
  candidates.push_back(ENCORE_LIBJVM);
  candidates.push_back("/usr/lib/jvm/default-java/lib/server/libjvm.so");
  void* library = nullptr;
  for (const auto& path : candidates) {
    // The loop stops at the first library that really loads; a file that exists but cannot be
    // opened leaves the pointer null, and the next one is tried.
    if (std::filesystem::exists(path) && (library = ::dlopen(path.c_str(), RTLD_NOW))) break;
  }
  if (!library) {
    problem = failure = "no libjvm.so could be loaded";
    return nullptr;
  }
  // The entry point is looked up by name in the library just opened, so the choice of JVM is made
  // at run time.
  vm = startTestJVM(reinterpret_cast<CreateJavaVM>(::dlsym(library, "JNI_CreateJavaVM")),
                    ENCORE_BRIDGE_PROBE_JAR);
  if (!vm) problem = failure = "JNI_CreateJavaVM failed";
  return vm;
}

class RealJvmBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also skips the test body, which would otherwise use a bridge that was not
    // made.
    if (std::string why = realJvmSkipReason("RealJvmBridge.UnderSanitizers"); !why.empty()) {
      GTEST_SKIP() << why;
    }
    std::string problem;
    JavaVM* vm = testVM(problem);
    ASSERT_NE(vm, nullptr) << problem;
    bridge = std::make_unique<JniJavaBridge>(vm);
  }
  // JNI keeps a pending exception per thread, and most JNI functions must not be called while one
  // is set. This looks at the calling thread only.
  bool noPendingException() { return !bridge->environment()->ExceptionCheck(); }

  static constexpr const char* kProbe = "org/encore/test/BridgeProbe";
  std::unique_ptr<JniJavaBridge> bridge;
};

TEST_F(RealJvmBridge, TextRoundTripsThroughStaticMethods) {
  const std::string text = std::string("Grüße 🎤 a\0b", 16);
  // The microphone and the zero byte are encoded differently in JNI's modified UTF-8, so passing
  // the bytes straight through would not bring back the same text.
  ASSERT_TRUE(bridge->callStaticVoidMethod(kProbe, "remember", "(Ljava/lang/String;)V", text));
  EXPECT_EQ(bridge->callStaticStringMethod(kProbe, "recall", "()Ljava/lang/String;"), text);

  // The byte FF cannot occur in UTF-8, so Java is given U+FFFD, which comes back as the three
  // bytes expected below.
  ASSERT_TRUE(bridge->callStaticVoidMethod("org.encore.test.BridgeProbe", "remember",
                                           "(Ljava/lang/String;)V", "\xFF"));
  EXPECT_EQ(bridge->callStaticStringMethod(kProbe, "recall", "()Ljava/lang/String;"),
            "\xEF\xBF\xBD");
  EXPECT_EQ(bridge->callStaticStringMethod(kProbe, "nothing", "()Ljava/lang/String;"), "");
}

TEST_F(RealJvmBridge, CallsFromAnotherThreadAttachIt) {
  auto count = [&] {
    return std::stoi(
        bridge->callStaticStringMethod(kProbe, "pingCount", "()Ljava/lang/String;").value_or("-1"));
  };
  // The counter lives in the shared VM and may already have been raised by another test, so only
  // the difference is checked.
  int before = count();
  EXPECT_TRUE(bridge->callStaticVoidMethod(kProbe, "ping", "()V"));
  bool fromThread = false;
  // A thread started by C++ is unknown to the VM and has no JNI environment until it is attached.
  // The join makes it safe to read the result afterwards.
  std::thread([&] { fromThread = bridge->callStaticVoidMethod(kProbe, "ping", "()V"); }).join();
  EXPECT_TRUE(fromThread);
  EXPECT_EQ(count(), before + 2);
}

TEST_F(RealJvmBridge, MissingMethodsAreSkippedAndExceptionsCleared) {
  LogCapture log;
  EXPECT_FALSE(bridge->callStaticVoidMethod(kProbe, "noSuchMethod", "()V"));
  // A failed JNI lookup leaves a Java error pending, which the bridge must clear even though it
  // reports nothing.
  EXPECT_TRUE(noPendingException());
  // "ping" exists, but not with this signature.
  EXPECT_FALSE(bridge->callStaticVoidMethod(kProbe, "ping", "(Ljava/lang/String;)V", "x"));
  EXPECT_TRUE(noPendingException());
  EXPECT_FALSE(
      bridge->callStaticStringMethod("org/encore/NoSuchClass", "recall", "()Ljava/lang/String;"));
  EXPECT_TRUE(noPendingException());
  EXPECT_TRUE(log.lines().empty());

  // Here the method exists and throws: the call counts as failed and, unlike a missing method, is
  // logged once.
  EXPECT_FALSE(bridge->callStaticVoidMethod(kProbe, "fail", "()V"));
  EXPECT_TRUE(noPendingException());
  EXPECT_EQ(log.count("threw"), 1);
  // A normal call afterwards shows that the exception left nothing behind.
  EXPECT_TRUE(bridge->callStaticVoidMethod(kProbe, "ping", "()V"));
}

TEST_F(RealJvmBridge, ManyCallsReleaseTheirLocalReferences) {
  // Leaked local references would pile up in this frame, which never returns to Java; the
  // VM's JNI checking (-Xcheck:jni) then warns on standard output once it holds more than
  // it announced.
  JNIEnv* env = bridge->environment();
  ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
  ::testing::internal::CaptureStdout();
  // Two calls a round over 2000 rounds go far past the 16 references announced, so even one leaked
  // per call would be noticed.
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(bridge->callStaticVoidMethod(kProbe, "remember", "(Ljava/lang/String;)V",
                                             std::to_string(i)));
    ASSERT_EQ(bridge->callStaticStringMethod(kProbe, "recall", "()Ljava/lang/String;"),
              std::to_string(i));
  }
  std::string vmOutput = ::testing::internal::GetCapturedStdout();
  env->PopLocalFrame(nullptr);
  EXPECT_EQ(vmOutput.find("JNI local refs"), std::string::npos) << vmOutput.substr(0, 200);
}

}  // namespace
}  // namespace engine
