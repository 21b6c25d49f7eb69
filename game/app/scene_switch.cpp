// SPDX-License-Identifier: MIT
#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/core/runtime.h"
#include "engine/layout/layout_loader.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/sprite.h"
#include "game/app/bg_layer.h"
#include "game/app/button_layer.h"
#include "game/app/home_view.h"
#include "game/app/loading_view.h"
#include "game/app/logo_view.h"
#include "game/app/look_saving.h"
#include "game/app/main_layer.h"
#include "game/app/map_view.h"
#include "game/app/screen_manager.h"
#include "game/app/screen_preload.h"
#include "game/app/ui_layer.h"
#include "game/platform/pingfen_manager.h"
#include "game/platform/sdk_manager.h"
#include "game/state/game_data.h"
#include "game/steps/dressup/dress_up_view.h"
#include "game/steps/facecare/mask_view.h"
#include "game/steps/guitar/make_guitar_view.h"
#include "game/steps/makeup/makeup_view.h"
#include "game/steps/microphone/make_microphone_view.h"
#include "game/steps/show/show_view.h"
#include "game/trophies/trophy_award.h"
#include "game/trophies/trophy_view.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

// The old screen stays visible under the fading-in loading view this long, and the new one is
// built as long again after the teardown (plus the wait for the native advert or 0.5 s).
constexpr float kTeardownDelay = 0.3f;
constexpr float kPurgeDelay = 0.3f;
constexpr float kNativeWait = 0.1f;
constexpr float kPlainWait = 0.5f;
constexpr float kUncoverDelay = 0.1f;

void removeChildrenOf(engine::Node* layer) {
  if (layer) layer->removeAllChildren();
}

// Gives the new screen a bare stage: the effect layer emptied, no hands, no stars, no effects.
void clearEffects() {
  if (MivoEffectLayer* effects = MivoEffectLayer::getInstance()) {
    effects->setIsScreenStar(false);
    effects->removeClickHead();
    effects->removeMoveHead();
    effects->removeAllChildren();
  }
  MivoSoundManager::getInstance()->onStopAllEffect();
}

engine::Sprite* addFullScreenPicture(engine::Node* parent, const char* file) {
  const engine::Size win = engine::Runtime::instance().getWinSize();
  engine::Sprite* picture = engine::Sprite::create(file);
  picture->setPosition(win.width / 2, win.height / 2);
  picture->setScale(win.width / 680, win.height / 1024);
  parent->addChild(picture);
  return picture;
}

void setScreenStars(bool on) {
  if (MivoEffectLayer* effects = MivoEffectLayer::getInstance()) effects->setIsScreenStar(on);
}

}  // namespace

void MivoScreenManager::changeScene(CURRENTSCENE scene, bool loading) {
  MivoSDKManager::hideBanner();
  keepLookOfScreen(currentScene);
  currentScene = scene;
  changing = true;
  clearEffects();

  LoadingView* cover = loading ? LoadingView::create() : nullptr;
  MivoEffectLayer* effects = MivoEffectLayer::getInstance();
  if (!cover || !effects) {
    // Popups stay: only the screen and its background go.
    removeChildrenOf(MivoMainLayer::getInstance());
    removeChildrenOf(MivoBgLayer::getInstance());
    // Nothing covers this switch: the new screen's pictures are decoded side by side first.
    preloadScreen(scene);
    engine::TextureCache::instance().finishPreloads();
    loadingCallBack();
    return;
  }

  effects->addChild(cover);
  const bool native = scene == SCENE_MAP;
  if (native) {
    cover->setName("native_loading");
    addFullScreenPicture(cover, "loading2.png");
    MivoSDKManager::showNativeMap();
  }
  const float wait = native ? kNativeWait : kPlainWait;
  cover->runAction(engine::Sequence::create({
      engine::DelayTime::create(kTeardownDelay),
      engine::CallFunc::create([] {
        removeChildrenOf(MivoUiLayer::getInstance());
        removeChildrenOf(MivoMainLayer::getInstance());
        removeChildrenOf(MivoBgLayer::getInstance());
      }),
      engine::DelayTime::create(kPurgeDelay),
      engine::CallFunc::create([cover, native, scene] {
        engine::Runtime::instance().purgeCachedData();
        // While the cover waits, the new screen's pictures and sounds are decoded on worker
        // threads.
        preloadScreen(scene);
        engine::log("native_map isNativaMap = %d", native ? 1 : 0);
        // The platform resumes and renames the view when its native advert closes; until then
        // the switch waits here. A close that came early has renamed it already.
        MivoEffectLayer* layer = MivoEffectLayer::getInstance();
        if (native && layer && layer->getChildByName("native_loading")) cover->pause();
      }),
      engine::DelayTime::create(wait),
      engine::CallFunc::create([] { MivoScreenManager::getInstance()->loadingCallBack(); }),
      engine::DelayTime::create(kUncoverDelay),
      engine::RemoveSelf::create(),
  }));
}

void MivoScreenManager::loadingCallBack() {
  changing = false;
  const ScreenBuildRecorder recorder(currentScene);
  if (MivoButtonLayer* buttons = MivoButtonLayer::getInstance()) buttons->changeScene();

  engine::Node* view = nullptr;
  switch (currentScene) {
    case SCENE_LOGO:
      view = LogoView::create();
      break;
    case SCENE_HOME: {
      MivoData* data = MivoData::getInstance();
      if (!data->getFirstHome()) {
        MivoSDKManager::onAllInit();
        data->setFirstHome(true);
      }
      setScreenStars(true);
      MivoSoundManager::getInstance()->onPlayBgSound("sound/bg.mp3");
      view = HomeView::create();
      break;
    }
    case SCENE_MAP:
      // One dialog at a time: a waiting award goes first, a rating prompt due now comes on the
      // next visit.
      if (isTrophyAwardWaiting()) {
        PingFenManager::getInstance()->postpone_pingfen();
      } else {
        PingFenManager::getInstance()->check_add_pingfen();
      }
      MivoSDKManager::showBanner();
      view = MapView::create();
      break;
    case SCENE_MASK:
      MivoSDKManager::showBanner();
      MivoSDKManager::showInterstial();
      view = MaskView::create();
      break;
    case SCENE_MAKEUP:
      MivoSDKManager::showBanner();
      view = MakeUpView::create();
      break;
    case SCENE_GUITAR:
      MivoSDKManager::showBanner();
      view = MakeGuitarView::create();
      break;
    case SCENE_MICROPHONE:
      MivoSDKManager::showBanner();
      view = MakeMicrophoneView::create();
      break;
    case SCENE_DRESSUP:
      MivoSDKManager::showBanner();
      view = DressUpView::create();
      break;
    case SCENE_TROPHY:
      MivoSDKManager::showBanner();
      view = TrophyView::create();
      break;
    case SCENE_SHOW:
      setScreenStars(true);
      MivoSDKManager::showBanner();
      view = ShowView::create();
      break;
    default:
      return;
  }
  if (MivoMainLayer* main = MivoMainLayer::getInstance()) main->addUINode(view);
  // A trophy earned in a step is presented when the player is back on the map.
  if (currentScene == SCENE_MAP) showPendingTrophyAward();
  // The layouts parsed while the switch was covered have served their build.
  engine::layout::forgetParsedAhead();
}
