// SPDX-License-Identifier: MIT
// The shell's native callbacks, exported under the names JNI looks up for the native methods of
// the shell's classes (package ENCORE_JNI_PACKAGE, already mangled by the build). The shell may
// call them from any of its threads; each reaction is posted to the game's main thread and runs
// at the start of the next frame, as the game takes no locks.
#include <jni.h>

#include <functional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/services/java/jni/jni_java_bridge.h"
#include "game/platform/sdk_manager.h"

#define ENCORE_JNI_JOIN(package, javaClass, method) Java_##package##_##javaClass##_##method
#define ENCORE_JNI_EXPAND(package, javaClass, method) ENCORE_JNI_JOIN(package, javaClass, method)
#define ENCORE_JNI(javaClass, method) ENCORE_JNI_EXPAND(ENCORE_JNI_PACKAGE, javaClass, method)

namespace {

void onMainThread(std::function<void()> reaction) {
  engine::Runtime::instance().post(std::move(reaction));
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL ENCORE_JNI(ADBannerManager, onBannerSuccess)(JNIEnv*, jobject) {
  onMainThread(&MivoSDKManager::onBannerSuccess);
}

JNIEXPORT void JNICALL ENCORE_JNI(ADBannerManager, onBannerClose)(JNIEnv*, jobject) {
  onMainThread(&MivoSDKManager::onBannerClose);
}

// The game does nothing when an interstitial loads or closes, nor when the native advert loads.
JNIEXPORT void JNICALL ENCORE_JNI(ADInterstialManager, onInterstitialSuccess)(JNIEnv*, jobject) {}
JNIEXPORT void JNICALL ENCORE_JNI(ADInterstialManager, onInterstitialCloseComplete)(JNIEnv*,
                                                                                    jobject) {}
JNIEXPORT void JNICALL ENCORE_JNI(ADATInterstialManager, onInterstitialSuccess)(JNIEnv*, jobject) {}
JNIEXPORT void JNICALL ENCORE_JNI(ADATInterstialManager, onInterstitialCloseComplete)(JNIEnv*,
                                                                                      jobject) {}
JNIEXPORT void JNICALL ENCORE_JNI(ADNativeMapManager, onNativeSuccess)(JNIEnv*, jobject) {}

JNIEXPORT void JNICALL ENCORE_JNI(ADSplashActivity, onSplashClose)(JNIEnv*, jobject) {
  onMainThread(&MivoSDKManager::onSplashClose);
}

JNIEXPORT void JNICALL ENCORE_JNI(ADNativeMapManager, onNativeClose)(JNIEnv*, jobject) {
  onMainThread(&MivoSDKManager::onNativeClose);
}

JNIEXPORT void JNICALL ENCORE_JNI(APPListManager, setAppList)(JNIEnv* env, jobject, jstring list) {
  // The Java string is only valid during this call: convert it here, react later.
  std::string packages = list ? engine::fromJavaString(env, list) : std::string();
  onMainThread([packages = std::move(packages)] { MivoSDKManager::setAppList(packages); });
}

}  // extern "C"
