// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/file_utils.h"
#include "game/app/node_path.h"
#include "game/app/reader_manager.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/toolkit/move_tool_view.h"
#include "game/view/effect_layer.h"

// A tool panel of two pages laid out as the step panels are (loaded bottom-centred, scaled to
// the window's width). Tools are 80 x 80 pictures centred on their positions:
//   page "tool1": a shadow of tag 1 under "sponge" (tag 1) at (100, 100); "brush" (tag 2) at
//   (300, 100) under a "noclick" decoration, its shadow beside it at (300, 40); a lone shadow
//   of tag 3 at (500, 100); a tool named "bg" at (500, 300); boxes "a_kai"/"a_guan" at
//   (100, 300) and "b_kai"/"b_guan" at (300, 300);
//   page "tool2" (x 680): "comb" (tag 4) at (100, 100).
// The panel's own "bg" covers the bottom 680 x 420 of the design.
inline std::string writeToolPanelLayout(const std::string& folder) {
  const std::string path = folder + "/tool_panel.csb";
  std::ofstream(path) << R"({"version": 1, "size": [680, 1024], "root": {"children": [
    {"name": "bg", "size": [680, 420]},
    {"name": "tool", "children": [
      {"name": "tool1", "children": [
        {"type": "sprite", "name": "yingzi", "tag": 1, "file": "tools/tool.png", "position": [100, 100]},
        {"type": "sprite", "name": "sponge", "tag": 1, "file": "tools/tool.png", "position": [100, 100]},
        {"type": "sprite", "name": "brush", "tag": 2, "file": "tools/tool.png", "position": [300, 100]},
        {"type": "sprite", "name": "yingzi", "tag": 2, "file": "tools/tool.png", "position": [300, 40]},
        {"type": "sprite", "name": "noclick", "file": "tools/tool.png", "position": [300, 100]},
        {"type": "sprite", "name": "yingzi", "tag": 3, "file": "tools/tool.png", "position": [500, 100]},
        {"type": "sprite", "name": "bg", "file": "tools/tool.png", "position": [500, 300]},
        {"type": "sprite", "name": "a_kai", "file": "tools/tool.png", "position": [100, 300]},
        {"type": "sprite", "name": "a_guan", "file": "tools/tool.png", "position": [100, 300]},
        {"type": "sprite", "name": "b_kai", "file": "tools/tool.png", "position": [300, 300]},
        {"type": "sprite", "name": "b_guan", "file": "tools/tool.png", "position": [300, 300]}]},
      {"name": "tool2", "position": [680, 0], "children": [
        {"type": "sprite", "name": "comb", "tag": 4, "file": "tools/tool.png", "position": [100, 100]}]}
    ]}]}})";
  return path;
}

// The layout the next ProbePanel loads (a view builds its content at creation).
inline std::string& probeLayoutFile() {
  static std::string file;
  return file;
}

// Builds a view's content as the step panels do: the probe layout as its UINode.
inline void loadProbeLayout(MivoBaseView* view) {
  engine::Node* ui = MivoReaderManager::getNodeFromStudio680_1024(
      probeLayoutFile(), ALIGN_CENTER_BOTTOM, SCALE_FULL_X);
  view->setUINode(ui);
  view->addChild(ui);
}

// A step's panel as the tests see it: it loads the probe layout, remembers every hook call
// and, when allowed, lifts the pressed tool as the steps do (put the tools home, then a copy of
// the tool's own picture).
template <class Base>
class ProbePanel : public Base {
 public:
  static ProbePanel* create() { return createView<ProbePanel>(); }

  void onRun() override { loadProbeLayout(this); }
  bool onToolDropBegan(engine::Touch* touch) override {
    calls.push_back("began " + this->getClickNode()->getName());
    if (!allowDrag) return false;
    this->onInitTool();
    this->setDropNode(this->getClickNode());
    this->onDropBegin(touch, "", false, withStreak);
    return true;
  }
  void onToolDropMoved(engine::Touch* touch) override {
    ++moves;
    this->onDropMove(touch);
  }
  void onToolDropEnded(engine::Touch* touch) override {
    calls.push_back("ended");
    this->onDropEnd(touch);
  }
  void onToolClick(engine::Touch*) override {
    calls.push_back("click " + this->getClickNode()->getName());
  }
  void onCloseEye(bool close) override { calls.push_back(close ? "eye shut" : "eye open"); }
  void onOpenHeZi(const std::string& name) override { calls.push_back("open " + name); }
  void onCloseHezi(const std::string& name) override { calls.push_back("close " + name); }

  std::vector<std::string> calls;
  int moves = 0;
  bool allowDrag = true;
  bool withStreak = false;
};

// One panel of type Panel on an empty scene with the effect layer, in a window of the chosen
// size, fingers driven one event at a time.
template <class Panel>
class ToolPanelTest : public ::testing::Test {
 protected:
  void start(engine::Size window = {680, 1024}) {
    game.reset();  // one process at a time: the old one is torn down first
    game = std::make_unique<GameHarness>(GameHarness::Options{.window = window});
    for (const char* path : {"common", "sound"}) engine::FileUtils::instance().addSearchPath(path);
    game->addPicture("tools/tool.png", 80, 80);
    probeLayoutFile() = writeToolPanelLayout(game->settingsFolder());
    scene = game->runEmptyScene();
    scene->addChild(MivoEffectLayer::getInstance());
    panel = Panel::create();
    ASSERT_NE(panel, nullptr);
    scene->addChild(panel);
    game->advance(1.0f / 60);
  }

  void TearDown() override { game.reset(); }

  engine::Node* tool(const std::string& path) const {
    return findNodeByPath(panel->getUINode(), "tool/" + path);
  }
  void down(engine::Vec2 at) { input().dispatchTouchBegan(0, at); }
  void move(engine::Vec2 at) { input().dispatchTouchMoved(0, at); }
  void up(engine::Vec2 at) { input().dispatchTouchEnded(0, at); }
  // The floating copy on the effect layer, or null.
  engine::Node* copy() const { return floatingCopy(); }
  int clickSounds() const { return game->audio().count("playEffect", "click_btn.mp3"); }

  std::unique_ptr<GameHarness> game;
  engine::Scene* scene = nullptr;
  Panel* panel = nullptr;

 private:
  static engine::EventDispatcher& input() {
    return engine::Runtime::instance().getEventDispatcher();
  }
};
