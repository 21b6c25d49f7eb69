// SPDX-License-Identifier: MIT
#include "game/app/screen_preload.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/layout/layout_loader.h"
#include "engine/render/texture_cache.h"
#include "game/state/process_singletons.h"
#include "game/steps/portrait/save_face_view.h"

namespace {

struct ScreenContent {
  CURRENTSCENE scene;
  std::vector<std::string> layouts;
  std::vector<std::string> pictures;
};

// What each screen loads when it is built: one line a screen. Pictures of other parts that the
// screen shows at once (the home screen's buttons and bubbles, the screen stars) belong here too;
// a name that no longer exists is skipped.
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
      // The you-may-like panel opens over the show 1.3 s after it starts.
      {SCENE_SHOW,
       {"show_bg.csb", "show.csb", "show1.csb", "apps/app_zhanshi_shu.csb"},
       {"common/xingxing.png", "yinsizhengcekuang/video_loading.png"}},
  };
  return table;
}

// The frames of the more-games button, which turns on every screen: decoded ahead too, so the
// animation does not decode them one by one after the purge.
const std::vector<std::string>& everyScreen() {
  static const std::vector<std::string> pictures = {
      "moregames/1.png", "moregames/2.png", "moregames/3.png", "moregames/4.png",
      "moregames/5.png", "moregames/6.png", "moregames/7.png"};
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

}  // namespace

void preloadLaunchPictures(bool consentGiven) {
  std::vector<std::string> pictures = launchPictures();
  if (consentGiven) {
    preloadScreenPictures(SCENE_LOGO);
  } else {
    const std::vector<std::string>& consent =
        picturesOfLayout("yinsizhengce_res/yinsi_view_shu.csb");
    pictures.insert(pictures.end(), consent.begin(), consent.end());
  }
  engine::TextureCache::instance().preload(pictures);
}

void preloadScreenPictures(CURRENTSCENE scene) {
  std::vector<std::string> pictures = everyScreen();
  if (auto found = learned().find(scene); found != learned().end())
    pictures.insert(pictures.end(), found->second.begin(), found->second.end());
  for (const ScreenContent& screen : screens()) {
    if (screen.scene != scene) continue;
    pictures.insert(pictures.end(), screen.pictures.begin(), screen.pictures.end());
    for (const std::string& layout : screen.layouts) {
      const std::vector<std::string>& more = picturesOfLayout(layout);
      pictures.insert(pictures.end(), more.begin(), more.end());
    }
  }
  // The singer's look is the player's own: its pictures are named from the game state.
  if (scene == SCENE_DRESSUP || scene == SCENE_SHOW) {
    const std::vector<std::string> look = SaveFaceView::lookPictures(scene == SCENE_SHOW);
    pictures.insert(pictures.end(), look.begin(), look.end());
  }
  engine::TextureCache::instance().preload(pictures);
}

ScreenBuildRecorder::ScreenBuildRecorder(CURRENTSCENE scene) : scene_(scene) {
  engine::TextureCache::instance().setDecodeListener([scene](const std::string& path) {
    std::vector<std::string>& pictures = learned()[scene];
    if (pictures.size() < kMostLearned &&
        std::find(pictures.begin(), pictures.end(), path) == pictures.end())
      pictures.push_back(path);
  });
}

ScreenBuildRecorder::~ScreenBuildRecorder() {
  engine::TextureCache::instance().setDecodeListener(nullptr);
}
