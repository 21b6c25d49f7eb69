// Stand-in for the platform calls of the scene switch, the button layer and the consent screen
// until the platform bridge's own work lands: each call is forwarded to its Java method as it
// stands.
#include "engine/core/runtime.h"
#include "engine/scene/scene.h"
#include "engine/services/java_bridge.h"
#include "game/app/button_layer.h"
#include "game/platform/sdk_manager.h"
#include "game/policy/policy_popup_view.h"

namespace {

void callVoid(const char* method) {
  engine::JavaBridge::instance().callStaticVoidMethod(ENCORE_PLATFORM_HELPER_CLASS, method, "()V");
}

}  // namespace

void MivoSDKManager::showBanner() {
  callVoid("showBanner");
}

void MivoSDKManager::hideBanner() {
  callVoid("hideBanner");
}

void MivoSDKManager::showInterstial() {
  MivoButtonLayer* buttons = MivoButtonLayer::getInstance();
  if (buttons && buttons->getCanBeShowFull()) callVoid("showInterstitial");
}

void MivoSDKManager::showNativeMap() {
  callVoid("showNativeMap");
}

void MivoSDKManager::onAllInit() {
  callVoid("onAllInit");
}

void MivoSDKManager::onCommon() {
  callVoid("onCommon");
}

void MivoSDKManager::showAuthority() {
  callVoid("showAuthority");
}

void MivoSDKManager::onYinSiZhengCe() {
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  if (scene) scene->addChild(YinSiZhengCeKuangView::create());
}
