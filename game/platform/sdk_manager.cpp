// SPDX-License-Identifier: MIT
#include "game/platform/sdk_manager.h"

#include <cctype>
#include <string>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene.h"
#include "engine/services/java_bridge.h"
#include "game/app/button_layer.h"
#include "game/app/screen_manager.h"
#include "game/platform/screen_lift.h"
#include "game/policy/policy_popup_view.h"
#include "game/promotion/app_manager.h"
#include "game/state/game_data.h"
#include "game/view/effect_layer.h"

namespace {

// Sends requests to the platform shell as static Java calls and turns the shell's reports into
// changes of the scene and of the banner flags in MivoData. The banner is a two-way exchange:
// showBanner marks it as wanted, onBannerSuccess marks it as loaded, and whichever comes second
// lifts the layers through changeBanner. hideBanner clears both marks, and onBannerClose also sets
// the flag that makes showBanner return early. The splash and native reports instead move on a
// screen or a view that was waiting for them.
constexpr const char* kHelperClass = ENCORE_PLATFORM_HELPER_CLASS;
// JNI method descriptors: the parentheses hold the parameter types and the part after them is the
// return type, so each must match the Java method's declaration for the lookup to find it.
constexpr const char* kNoArgument = "()V";
constexpr const char* kTextArgument = "(Ljava/lang/String;)V";
constexpr const char* kTextAnswer = "()Ljava/lang/String;";

void call(const char* method) {
  engine::JavaBridge::instance().callStaticVoidMethod(kHelperClass, method, kNoArgument);
}

// The integer at the start of `text`, read the way the C library's atoi reads it (leading
// blanks, an optional sign, digits); 0 when there is none, and for a negative value, since a
// banner cannot be less than nothing high. Digits past the ninth are ignored: no screen is that
// tall, and the value stays finite.
float leadingInteger(const std::string& text) {
  // For example "50px" gives 50, " +7" gives 7, and both "-5" and "px" give 0. Nine digits at most
  // reach 999999999, which fits even a 32-bit long.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // One sign at most is consumed: "+-5" stops at the minus and gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (int digits = 0; i < text.size() && digits < 9; ++i, ++digits) {
    // The cast keeps a byte above 127 from reaching isdigit as a negative int, which would be
    // undefined behaviour.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) break;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? 0.0f : static_cast<float>(value);
}

// Shows or hides the two banner placeholders of the root scene, when there is one.
void setBannerPlaceholdersVisible(bool visible) {
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  if (!scene) return;
  for (const char* name : {"banner_bg", "__ads"}) {
    if (engine::Node* placeholder = scene->getChildByName(name)) placeholder->setVisible(visible);
  }
}

}  // namespace

void MivoSDKManager::showBanner() {
  MivoData* data = MivoData::getInstance();
  // Scenes 4 and up are the steps, the trophy room and the show; logo, home and map get none.
  if (MivoScreenManager::getInstance()->getCurrentScene() <= SCENE_MAP) return;
  if (data->getBannerClose()) return;
  // A banner that loaded earlier gets its lift here; otherwise the lift waits for onBannerSuccess.
  if (data->getBannerSuccess()) changeBanner();
  // Set before the call, so that a success report arriving at once already finds the banner wanted
  // and lifts the layers.
  data->setBannerVisible(true);
  call("showBanner");
}

void MivoSDKManager::changeBanner() {
  setBannerPlaceholdersVisible(true);
  liftScreenLayers(getBannerHeight());
}

void MivoSDKManager::hideBanner() {
  MivoData* data = MivoData::getInstance();
  setBannerPlaceholdersVisible(false);
  // With this flag cleared, a load report that arrives late leaves the layers down. It still marks
  // the banner as loaded, so the next showBanner lifts them without waiting for another report.
  data->setBannerVisible(false);
  data->setBannerSuccess(false);
  liftScreenLayers(0);
  call("hideBanner");
}

float MivoSDKManager::getBannerHeight() {
  auto answer = engine::JavaBridge::instance().callStaticStringMethod(
      kHelperClass, "getBannerHeight", kTextAnswer);
  return answer ? leadingInteger(*answer) : 0;
}

void MivoSDKManager::showInterstial() {
  MivoButtonLayer* buttons = MivoButtonLayer::getInstance();
  // Without a button layer there is no limiter to ask, so no advert is requested.
  if (buttons && buttons->getCanBeShowFull()) call("showInterstitial");
}

void MivoSDKManager::showSplash() {
  call("showSplash");
}

void MivoSDKManager::showNativeMap() {
  call("showNativeMap");
}

void MivoSDKManager::onAllInit() {
  call("onAllInit");
}

void MivoSDKManager::showAuthority() {
  call("showAuthority");
}

void MivoSDKManager::onExit() {
  call("onExit");
}

void MivoSDKManager::onCommon() {
  call("onCommon");
}

std::optional<std::string> MivoSDKManager::getSDPictures() {
  return engine::JavaBridge::instance().callStaticStringMethod(kHelperClass, "getSDPictures",
                                                               kTextAnswer);
}

void MivoSDKManager::savePrintScreen() {
  call("savePrintScreen");
}

void MivoSDKManager::onApp(const std::string& link, bool recommended) {
  const bool selfRecommend = AppManager::getInstance()->getSelfRecommend();
  engine::log("onApp: recommended = %d, selfRecommend = %d", recommended, selfRecommend);
  const char* method = recommended && selfRecommend ? "onDownApp" : "onApp";
  // Both methods take the link as their one string argument, so one descriptor serves either.
  engine::JavaBridge::instance().callStaticVoidMethod(kHelperClass, method, kTextArgument, link);
}

void MivoSDKManager::onYinSiZhengCe() {
  if (engine::Scene* scene = engine::Runtime::instance().getRunningScene()) {
    scene->addChild(YinSiZhengCeKuangView::create());
  }
}

void MivoSDKManager::onBannerSuccess() {
  MivoData* data = MivoData::getInstance();
  data->setBannerSuccess(true);
  if (data->getBannerVisible()) changeBanner();
}

void MivoSDKManager::onBannerClose() {
  MivoData* data = MivoData::getInstance();
  setBannerPlaceholdersVisible(false);
  data->setBannerSuccess(false);
  data->setBannerVisible(false);
  // While this flag is set, showBanner returns before it changes a flag or calls the shell;
  // hideBanner leaves it alone, so a banner that was merely hidden can come back.
  data->setBannerClose(true);
  liftScreenLayers(0);
  if (MivoButtonLayer* buttons = MivoButtonLayer::getInstance()) buttons->setBannerClose();
}

void MivoSDKManager::onSplashClose() {
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  // Two reports within the 0.5 s both pass this test, because the scene has not changed yet; hence
  // the second test inside the callback.
  if (!scene || MivoScreenManager::getInstance()->getCurrentScene() != SCENE_LOGO) return;
  scene->runAction(
      engine::Sequence::create({engine::DelayTime::create(0.5f), engine::CallFunc::create([] {
                                  // A second report within the wait must not switch twice.
                                  MivoScreenManager* screens = MivoScreenManager::getInstance();
                                  if (screens->getCurrentScene() == SCENE_LOGO)
                                    screens->changeScene(SCENE_HOME, true);
                                })}));
}

void MivoSDKManager::onNativeClose() {
  MivoEffectLayer* effects = MivoEffectLayer::getInstance();
  engine::Node* loading = effects ? effects->getChildByName("native_loading") : nullptr;
  if (!loading) return;
  loading->resume();
  // The new name takes the view out of reach of the lookup above, so a repeated report does not
  // resume the same view twice.
  loading->setName("_loading");
}

void MivoSDKManager::setAppList(const std::string& list) {
  // Stored before the three requests go out, so the new list is already in place for whatever
  // reads it from then on.
  MivoData::getInstance()->setAppList(MivoData::getStringVector(list, ","));
  AppManager* promotion = AppManager::getInstance();
  promotion->addXinAppHttp();
  promotion->addHuoBaoAppHttp();
  promotion->addTuiChuAppHttp();
}
