// SPDX-License-Identifier: MIT
#include "engine/services/java/jni/jni_java_bridge.h"

#include <atomic>

#include "engine/base/log.h"

namespace engine {
namespace {

// Runs static Java methods through JNI and converts text between UTF-8 and UTF-16. When the
// library is loaded, the VM goes into this process-wide atomic and a bridge over it is offered as
// the default backend. Each invoke gets the calling thread's environment, looks up the class and
// method, then makes one of three calls chosen by signature and argument. Text crosses as UTF-16
// because JNI's own UTF functions use a modified UTF-8, which encodes NUL and supplementary
// characters differently.
std::atomic<JavaVM*> g_loadedVM{nullptr};

constexpr char16_t kReplacement = 0xFFFD;

// Detaches the thread from the VM when the thread ends, if this bridge attached it.
struct ThreadAttachment {
  // Null unless environment() attached this thread, so a thread that was already attached is not
  // detached here.
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local ThreadAttachment t_attachment;

// Expects a code point up to U+10FFFF that is not a surrogate; utf8FromUtf16 ensures both.
// Example: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u16string utf16FromUtf8(const std::string& text) {
  std::u16string out;
  // No sequence yields more UTF-16 units than it has bytes, so this one reservation is enough.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start one,
    // such as a stray continuation byte.
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    char32_t c = length == 1   ? lead
                 : length == 2 ? lead & 0x1F
                 : length == 3 ? lead & 0x0F
                               : lead & 0x07;
    // Checking the length first keeps the loop below from reading past the end of a truncated
    // sequence.
    bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
    for (int k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogate code points and values past U+10FFFF are not UTF-8.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Example: C0 80 decodes to 0, below the two-byte minimum of 0x80, so it is rejected.
    valid = valid && c >= kSmallest[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    if (!valid) {
      out += kReplacement;
      // Skips the lead and the continuation bytes after it, so E2 82 41 gives one U+FFFD and then
      // "A". At least one byte is consumed, so the loop ends.
      ++i;
      while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
      continue;
    }
    i += static_cast<size_t>(length);
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      // Example: U+1F600 leaves 0xF600; its upper bits 0x3D give D83D and its low ten bits 0x200
      // give DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
  }
  return out;
}

std::string utf8FromUtf16(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The reverse of the split above: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
      // extra increment consumes the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;  // an unpaired surrogate
    }
    appendUtf8(out, c);
  }
  return out;
}

jstring toJavaString(JNIEnv* env, const std::string& text) {
  std::u16string units = utf16FromUtf8(text);
  return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                        static_cast<jsize>(units.size()));
}

std::string fromJavaString(JNIEnv* env, jstring text) {
  // A Java method that returns null therefore answers with empty text, not with a missing answer.
  if (!text) return {};
  jsize length = env->GetStringLength(text);
  std::u16string units(static_cast<size_t>(length), u'\0');
  env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
  return utf8FromUtf16(units);
}

JavaVM* JniJavaBridge::loadedVM() {
  return g_loadedVM.load();
}
void JniJavaBridge::setLoadedVM(JavaVM* vm) {
  g_loadedVM.store(vm);
}

JNIEnv* JniJavaBridge::environment() const {
  if (!vm_) return nullptr;
  void* env = nullptr;
  jint status = vm_->GetEnv(&env, JNI_VERSION_1_6);
  if (status == JNI_EDETACHED) {
    if (vm_->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    // Recorded only after a successful attach; the thread-local's destructor then detaches when
    // the thread ends.
    t_attachment.vm = vm_;
  } else if (status != JNI_OK) {
    return nullptr;
  }
  return static_cast<JNIEnv*>(env);
}

std::optional<std::string> JniJavaBridge::invoke(const std::string& className,
                                                 const std::string& method,
                                                 const std::string& signature,
                                                 const std::string* argument) {
  JNIEnv* env = environment();
  if (!env) {
    log("java bridge: no Java VM to call %s.%s", className.c_str(), method.c_str());
    return std::nullopt;
  }
  // The frame holds every local reference made below; popping it releases them all.
  if (env->PushLocalFrame(4) != JNI_OK) {
    env->ExceptionClear();
    return std::nullopt;
  }
  std::optional<std::string> answer;
  jclass type = env->FindClass(className.c_str());
  // A failed FindClass leaves an exception pending, and JNI forbids further lookups until it is
  // cleared, so the method lookup is skipped.
  jmethodID id = type ? env->GetStaticMethodID(type, method.c_str(), signature.c_str()) : nullptr;
  if (!id) {
    env->ExceptionClear();  // NoClassDefFoundError or NoSuchMethodError: skipped, silently
  } else if (signature == "()Ljava/lang/String;") {
    auto text = static_cast<jstring>(env->CallStaticObjectMethod(type, id));
    if (!env->ExceptionCheck()) answer = fromJavaString(env, text);
  } else if (argument) {
    jstring text = toJavaString(env, *argument);
    // A null string means NewString failed with an exception pending; the call is skipped and the
    // check below clears and logs it.
    if (text) env->CallStaticVoidMethod(type, id, text);
    // An empty but present answer tells the caller that a void method ran.
    if (!env->ExceptionCheck()) answer.emplace();
  } else {
    env->CallStaticVoidMethod(type, id);
    if (!env->ExceptionCheck()) answer.emplace();
  }
  if (id && env->ExceptionCheck()) {
    env->ExceptionClear();
    log("java bridge: %s.%s%s threw an exception", className.c_str(), method.c_str(),
        signature.c_str());
  }
  env->PopLocalFrame(nullptr);
  return answer;
}

}  // namespace engine

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  engine::JniJavaBridge::setLoadedVM(vm);
  // Inside a JVM (the application shell loaded us) calls go to Java unless a host chose otherwise.
  engine::JavaBridge::setInstanceIfUnchosen(std::make_unique<engine::JniJavaBridge>(vm));
  return JNI_VERSION_1_6;
}
