// SPDX-License-Identifier: MIT
#include "game/app/screen_preload.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/layout/layout_loader.h"
#include "engine/render/texture_cache.h"
#include "game/platform/pingfen_manager.h"
#include "game/state/process_singletons.h"
#include "game/steps/guitar/make_guitar_view.h"
#include "game/steps/makeup/makeup_view.h"
#include "game/steps/microphone/make_microphone_view.h"
#include "game/steps/portrait/save_face_view.h"
#include "game/steps/show/show_choreography.h"
#include "game/trophies/trophy_award.h"
#include "game/view/sound_manager.h"

namespace {

struct ScreenContent {
  CURRENTSCENE scene;
  std::vector<std::string> layouts;
  std::vector<std::string> pictures;
  std::vector<std::string> sounds;
};

// What each screen loads when it is built: one line a screen. Pictures of other parts that the
// screen shows at once (the home screen's buttons and bubbles, the screen stars) belong here too;
// a name that no longer exists is skipped. What depends on the game state is in statePictures.
const std::vector<ScreenContent>& screens() {
  // The dots under the paged tool lists.
  static const std::vector<std::string> kPageDots = {"common/page_c.png", "common/page_n.png"};
  static const std::vector<ScreenContent> table = {
      {SCENE_LOGO, {}, {"logo/logo_bj.png", "logo/logo.png"}},
      {SCENE_HOME,
       {"kaichang_bg.csb", "kaichang.csb"},
       {"zhuyi.png", "common/xingxing.png", "apps/bubble.png", "apps/anzhuang.png", "kefu/btn.png",
        "rateus/pingjia_zhongwen.png", "yinsizhengce/btn.png",
        "yinsizhengcekuang/video_loading.png"}},
      {SCENE_MAP, {"ditu_bg.csb", "ditu.csb"}, {}},
      {SCENE_MASK, {"nursing_bg.csb", "nursing.csb", "nursing_ui.csb"}, kPageDots},
      {SCENE_MAKEUP,
       {"makeup_bg.csb", "makeup.csb", "makeup_ui.csb", "makeup_list.csb"},
       kPageDots},
      {SCENE_GUITAR, {"guitar_bg.csb", "guitar.csb", "guitar_ui.csb", "dressup_list.csb"}, {}},
      {SCENE_MICROPHONE,
       {"microphone_bg.csb", "microphone.csb", "microphone_ui.csb", "microphone_list.csb"},
       {}},
      {SCENE_DRESSUP,
       {"dressup_bg.csb", "dressup.csb", "dressup_ui.csb", "dressup_ui1.csb", "dressup_list.csb"},
       kPageDots},
      {SCENE_TROPHY, {"trophy_bg.csb", "trophy.csb"}, {}},
      // The you-may-like panel opens over the show once the song has ended.
      {SCENE_SHOW,
       {"show_bg.csb", "show.csb", "show1.csb", "apps/app_zhanshi_shu.csb"},
       {"common/xingxing.png", "yinsizhengcekuang/video_loading.png"},
       {show_song::kFile}},
  };
  return table;
}

// The frames of the more-games button, which turns on every screen, the house banner's icon
// frame and tag, and the sparkle every screen's stars and bursts are made of: decoded ahead too,
// so that nothing decodes them one by one after the purge.
const std::vector<std::string>& everyScreen() {
  static const std::vector<std::string> pictures = {
      "moregames/1.png",     "moregames/2.png",  "moregames/3.png", "moregames/4.png",
      "moregames/5.png",     "moregames/6.png",  "moregames/7.png", "common/head2.png",
      "gate/banner_tag.png", "particle/star.png"};
  return pictures;
}

// The loading view's pictures: every switch shows them at once, so they stay decoded. Named
// with their folder: the launch preloads them before the game adds its search paths.
const std::vector<std::string>& coverPictures() {
  static const std::vector<std::string> pictures = {"common/logo_bj.png", "common/logo_cn.png",
                                                    "common/loading2.png"};
  return pictures;
}

// The pictures of a layout file, read once: layouts are part of the game and do not change.
const std::vector<std::string>& picturesOfLayout(const std::string& layout) {
  static std::map<std::string, std::vector<std::string>> known;
  auto found = known.find(layout);
  if (found == known.end()) found = known.emplace(layout, engine::layout::picturesOf(layout)).first;
  return found->second;
}

// Pictures each screen's build decoded itself on earlier visits, by scene.
constexpr size_t kMostLearned = 64;
std::map<CURRENTSCENE, std::vector<std::string>>& learned() {
  static std::map<CURRENTSCENE, std::vector<std::string>> pictures;
  static bool registered = false;
  if (!registered) {
    registered = true;
    registerProcessSingleton([] {
      pictures.clear();
      registered = false;
    });
  }
  return pictures;
}

// Pictures of the root scene's layers, built once at launch.
const std::vector<std::string>& launchPictures() {
  static const std::vector<std::string> pictures = {"common/hei.png",
                                                    "common/ads.png",
                                                    "common/head2.png",
                                                    "common/mainbtn_common.png",
                                                    "common/mainbtn_home.png",
                                                    "common/mainbtn_map.png",
                                                    "common/mainbtn_next.png",
                                                    "common/mainbtn_save.png",
                                                    "common/mainbtn_music_on.png",
                                                    "common/mainbtn_music_off.png",
                                                    "common/mainbtn_set_on.png",
                                                    "common/mainbtn_set_off.png",
                                                    "moregames/mainbtn_more_zh.png"};
  return pictures;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// What the build of `scene` takes from the game state: the player's own choices, and the dialog
// the map opens on this visit (one at a time: a waiting award before the rating prompt).
std::vector<std::string> statePictures(CURRENTSCENE scene) {
  std::vector<std::string> pictures;
  switch (scene) {
    case SCENE_MAKEUP:
      return MakeUpView::chosenPictures();
    case SCENE_GUITAR:
      return MakeGuitarView::startPictures();
    case SCENE_MICROPHONE:
      return MakeMicrophoneView::startPictures();
    case SCENE_DRESSUP:
      return SaveFaceView::lookPictures(false);
    case SCENE_SHOW:
      return SaveFaceView::lookPictures(true);
    case SCENE_MAP:
      if (isTrophyAwardWaiting()) {
        // The grey veil, the award's layout and the confetti burst's sparkle.
        pictures = {"common/hui.png", "particle/confetti.png"};
        append(pictures, picturesOfLayout("trophy_open.csb"));
      } else if (PingFenManager::getInstance()->isOfferDue()) {
        pictures = {"common/hui.png"};
        append(pictures, picturesOfLayout("pingfen_res/PingFen_node.csb"));
      }
      return pictures;
    default:
      return pictures;
  }
}

}  // namespace

void preloadLaunch(bool consentGiven) {
  // The first frame's pictures first: the workers take them in the order asked for.
  std::vector<std::string> pictures = launchPictures();
  if (!consentGiven) append(pictures, picturesOfLayout("yinsizhengce_res/yinsi_view_shu.csb"));
  engine::TextureCache& cache = engine::TextureCache::instance();
  cache.preload(pictures);
  // The consent screen switches to the logo with nothing covering the switch.
  preloadScreen(SCENE_LOGO);
  cache.preload(coverPictures());
  cache.keepThroughPurges(coverPictures());
}

void preloadScreen(CURRENTSCENE scene) {
  std::vector<std::string> pictures = everyScreen();
  if (auto found = learned().find(scene); found != learned().end()) append(pictures, found->second);
  for (const ScreenContent& screen : screens()) {
    if (screen.scene != scene) continue;
    engine::layout::parseAhead(screen.layouts);
    append(pictures, screen.pictures);
    for (const std::string& layout : screen.layouts) append(pictures, picturesOfLayout(layout));
    for (const std::string& sound : screen.sounds)
      MivoSoundManager::getInstance()->onPreloadEffect(sound);
  }
  append(pictures, statePictures(scene));
  engine::TextureCache::instance().preload(pictures);
}

ScreenBuildRecorder::ScreenBuildRecorder(CURRENTSCENE scene) : scene_(scene) {
  engine::TextureCache::instance().setDecodeListener([this](const std::string& path) {
    if (decoded_++ == 0) first_ = path;
    std::vector<std::string>& pictures = learned()[scene_];
    if (pictures.size() < kMostLearned &&
        std::find(pictures.begin(), pictures.end(), path) == pictures.end())
      pictures.push_back(path);
  });
}

ScreenBuildRecorder::~ScreenBuildRecorder() {
  engine::TextureCache::instance().setDecodeListener(nullptr);
  // Each is a stall in the frame that reveals the screen: its name belongs in the preload.
  if (decoded_ > 0) {
    engine::log("screen: the build of screen %d decoded %zu pictures itself, the first %s",
                int(scene_), decoded_, first_.c_str());
  }
}
