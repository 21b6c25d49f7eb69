// SPDX-License-Identifier: MIT
#pragma once

#include "engine/scene/layer.h"

namespace engine {
class Menu;
class MenuItem;
class MenuItemImage;
}  // namespace engine

// The root scene's layer of persistent buttons: the settings button in the top-left corner that
// unfolds a column (home, music on/off, rating, map), the pulsing next button in the top-right
// corner and the more-games button below the column. It adapts to each screen and carries the
// advert timers on its child "cc_node", which no screen switch clears.
//
// Positions use two units from the settings button's picture (w x h) and the 10-point margin:
// ux = (w + 10) s and uy = (h + 10) s, with s the small screen scale.
class MivoButtonLayer : public engine::Layer {
 public:
  static MivoButtonLayer* getInstance();

  // Builds the buttons, once, at creation.
  void onRun();
  // Adapts the layer to the current scene; folds the column.
  void changeScene();
  // Shows or hides the next button; showing it bursts stars at it.
  void onNextVisible(bool visible);
  // The interstitial limiter: true at most once every 30 s.
  bool getCanBeShowFull();
  // The player closed the banner: it may come back after two minutes.
  void setBannerClose();

  // Button actions; the pressed item is the sender, internal calls pass none.
  void onSetOn(engine::MenuItem* sender = nullptr);
  void onSetOff(engine::MenuItem* sender = nullptr);
  void onHome(engine::MenuItem* sender = nullptr);
  void onMusicOff(engine::MenuItem* sender = nullptr);
  void onMusicOn(engine::MenuItem* sender = nullptr);
  void onNext(engine::MenuItem* sender = nullptr);
  void onSave(engine::MenuItem* sender = nullptr);
  void onCommon(engine::MenuItem* sender = nullptr);
  void onMap(engine::MenuItem* sender = nullptr);
  // The same as onMap; no button uses it.
  void onLast(engine::MenuItem* sender = nullptr);

  bool init() override;

 private:
  using Action = void (MivoButtonLayer::*)(engine::MenuItem*);
  engine::MenuItemImage* makeButton(const char* file, const char* name, Action action);
  // Where the more-games button hangs below the menu, `steps` units down.
  void hangMoreGames(float steps, bool unfolding);
  void switchMusicButtons();

  engine::MenuItemImage* setOnButton = nullptr;
  engine::MenuItemImage* setOffButton = nullptr;
  engine::MenuItemImage* homeButton = nullptr;
  engine::MenuItemImage* musicOnButton = nullptr;
  engine::MenuItemImage* musicOffButton = nullptr;
  engine::MenuItemImage* nextButton = nullptr;
  engine::MenuItemImage* saveButton = nullptr;
  engine::MenuItemImage* commonButton = nullptr;
  engine::MenuItemImage* mapButton = nullptr;
  engine::Menu* buttonMenu = nullptr;
  engine::Node* moreGamesButton = nullptr;
  engine::Node* ccNode = nullptr;
  float margin = 10.0f;
  bool fullScreenAllowed = true;
  float scale = 1;  // s: every button's uniform scale
  float ux = 0;
  float uy = 0;
};
