// SPDX-License-Identifier: MIT
#include "game/app/button_layer.h"

#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/core/runtime.h"
#include "engine/scene/menu.h"
#include "game/app/layer_singleton.h"
#include "game/app/screen_manager.h"
#include "game/platform/sdk_manager.h"
#include "game/promotion/more_games_btn_view.h"
#include "game/state/game_data.h"
#include "game/view/effect_layer.h"
#include "game/view/sound_manager.h"

namespace {

// Builds a fold-out column of menu buttons, a separate next button and a hanging more-games
// button, then moves them between folded and unfolded states with timed actions. onRun creates and
// places everything once, after which onSetOn and onSetOff swap the two settings buttons and slide
// the column. changeScene first sets visibility for the new screen and then folds, because the
// fold reads the map button's visibility to place the more-games button. Handlers that leave the
// screen or open something fold the column first and then call the screen, effect or SDK manager.
// Sound state is read from the sound manager each time instead of being kept here.
constexpr const char* kClick = "click_btn.mp3";
constexpr float kFold = 0.3f;  // the column folds and unfolds in this time
// The more-games button swings while it moves.
constexpr float kSwingAngle = -60;
constexpr float kSwingBack = 0.1f;
// Interstitial adverts at most this often; a closed banner stays away this long.
constexpr float kFullScreenPause = 30;
constexpr float kBannerPause = 120;

void playClick() {
  MivoSoundManager::getInstance()->onPlayEffect(kClick);
}

// Grows to 1.1 s and back to s, then `last` (shown or hidden).
engine::FiniteTimeAction* pulseThen(float s, engine::FiniteTimeAction* last) {
  // Both halves take 0.15 s, so the pulse lasts kFold in all and `last` runs just as the other
  // settings button, delayed by kFold, appears. The targets are absolute, so s must be the resting
  // scale: 0.5 goes to 0.55 and back to 0.5.
  return engine::Sequence::create(
      {engine::ScaleTo::create(0.15f, 1.1f * s), engine::ScaleTo::create(0.15f, s), last});
}

void slideOut(engine::Node* button, engine::Vec2 to) {
  // Also drops the Hide still waiting at the end of an unfinished fold; without this, a button
  // reopened within 0.3 s would slide out and then vanish.
  button->stopAllActions();
  button->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kFold, to)));
}

}  // namespace

MivoButtonLayer* MivoButtonLayer::getInstance() {
  return layerInstance<MivoButtonLayer>();
}

bool MivoButtonLayer::init() {
  if (!engine::Layer::init()) return false;
  onRun();
  return true;
}

engine::MenuItemImage* MivoButtonLayer::makeButton(const char* file, const char* name,
                                                   Action action) {
  // One picture serves all three item states. The callback holds a raw `this`, which works because
  // the buttons are descendants of this layer.
  engine::MenuItemImage* button = engine::MenuItemImage::create(
      file, file, file, [this, action](engine::MenuItem* sender) { (this->*action)(sender); });
  button->setName(name);
  button->setAnchorPoint({0.5f, 0.5f});
  button->setScale(scale);
  return button;
}

void MivoButtonLayer::onRun() {
  engine::Runtime& runtime = engine::Runtime::instance();
  const engine::Size win = runtime.getWinSize();
  // Must come before the first makeButton call, which applies it to each button. The screen
  // manager has to exist by the time this layer is created.
  scale = MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);

  setOnButton = makeButton("mainbtn_set_on.png", "set_on", &MivoButtonLayer::onSetOn);
  setOffButton = makeButton("mainbtn_set_off.png", "set_off", &MivoButtonLayer::onSetOff);
  homeButton = makeButton("mainbtn_home.png", "home", &MivoButtonLayer::onHome);
  // The music buttons show the present state, so their actions are crossed: pressing the "on"
  // picture turns sound off, and pressing the "off" picture turns it on.
  musicOnButton = makeButton("mainbtn_music_on.png", "music_on", &MivoButtonLayer::onMusicOff);
  musicOffButton = makeButton("mainbtn_music_off.png", "music_off", &MivoButtonLayer::onMusicOn);
  nextButton = makeButton("mainbtn_next.png", "next", &MivoButtonLayer::onNext);
  saveButton = makeButton("mainbtn_save.png", "save", &MivoButtonLayer::onSave);
  commonButton = makeButton("mainbtn_common.png", "common", &MivoButtonLayer::onCommon);
  mapButton = makeButton("mainbtn_map.png", "map", &MivoButtonLayer::onMap);
  setOnButton->setPosition(0, 0);
  setOffButton->setPosition(0, 0);
  saveButton->setVisible(false);

  const engine::Size setSize = setOnButton->getContentSize();
  // The content size is unscaled, so the scale is applied to picture and margin together: a
  // picture 90 wide at scale 0.5 gives ux = (90 + 10) * 0.5 = 50.
  ux = (setSize.width + margin) * scale;
  uy = (setSize.height + margin) * scale;

  // The settings buttons come last so that they draw over the column buttons, which share their
  // position (0, 0) when folded.
  buttonMenu = engine::Menu::createWithItems({homeButton, musicOnButton, musicOffButton, saveButton,
                                              commonButton, mapButton, setOnButton, setOffButton});
  buttonMenu->setName("button_menu");
  addChild(buttonMenu);
  // The next button gets its own menu at the origin, so its position is in layer coordinates,
  // while the column's positions are relative to button_menu in the other corner.
  engine::Menu* nextMenu = engine::Menu::createWithItems({nextButton});
  nextMenu->setName("next_menu");
  nextMenu->setPosition(0, 0);
  addChild(nextMenu);

  // The part of the window above the safe area (a notch): both corners sit below it.
  const engine::Rect safe = runtime.getSafeAreaRect();
  const float top = win.height - safe.size.height - safe.origin.y;
  // Distance from the window edge to the button's centre. A picture 80 wide at scale 0.5 gives (40
  // + 10) * 0.5 = 25; at the 1.2 peak of the pulse its half width is 24, so it still stays inside
  // the edge.
  const float nextInset =
      (nextButton->getContentSize().width / 2 + margin) * nextButton->getScaleX();
  nextButton->setPosition(win.width - nextInset, win.height - top - nextInset);
  // Read before the pulse starts, while the button still has its resting scale. The pulse's
  // targets are absolute, so repeating it doesn't make the size drift.
  const float nextX = nextButton->getScaleX();
  const float nextY = nextButton->getScaleY();
  nextButton->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::ScaleTo::create(1.5f, 0.8f * nextX), engine::ScaleTo::create(1.5f, 1.2f * nextY)})));
  const float menuInset = (setSize.width / 2 + margin) * setOnButton->getScaleX();
  buttonMenu->setPosition(menuInset, win.height - top - menuInset);

  moreGamesButton = MoreGamesBtnView::create();
  if (moreGamesButton) {
    moreGamesButton->setName("more_games");
    addChild(moreGamesButton);
  }
  // Brings the column to its folded state without a click, since no sender is passed. It needs the
  // menu's final position and the more-games button, so it follows both.
  onSetOff();

  // An empty node that only carries the advert timers as actions, so the stopAllActions calls on
  // the buttons can't cancel them.
  ccNode = engine::Node::create();
  ccNode->setName("cc_node");
  addChild(ccNode);
}

void MivoButtonLayer::hangMoreGames(float steps, bool unfolding) {
  if (!moreGamesButton) return;
  const engine::Vec2 menu = buttonMenu->getPosition();
  // The steps and the trophy room are worked on all over the screen (a guitar head, a circuit
  // board, a trophy dragged left): there the folded column tucks the button away under the
  // settings button, and unfolding brings it out below the column.
  const bool tuck = !unfolding && MivoScreenManager::getInstance()->getCurrentScene() > SCENE_MAP;
  // The more-games button is a child of the layer, not of the menu, so its target starts from the
  // menu's own position. With ux = 50 and 3 steps it hangs 3 * 50 + 20 = 170 below the settings
  // button.
  const engine::Vec2 to = tuck ? menu : engine::Vec2(menu.x, menu.y - (steps * ux + 20));
  auto* move = engine::MoveTo::create(kFold, to);
  engine::FiniteTimeAction* eased =
      unfolding ? static_cast<engine::FiniteTimeAction*>(engine::EaseBackOut::create(move))
                : engine::EaseBackIn::create(move);
  // Cancels a running move together with its final Hide or Show, so the latest fold or unfold
  // decides where the button ends and whether it shows.
  moreGamesButton->stopAllActions();
  // Shown before the move so that the way out is seen. A tucking button isn't hidden here: it
  // travels to the menu first and the Hide at the end of the sequence removes it.
  if (!tuck) moreGamesButton->setVisible(true);
  // The move and the turn to -60 degrees run together for 0.3 s, then the button swings upright in
  // another 0.1 s before the last step sets its visibility.
  moreGamesButton->runAction(engine::Sequence::create(
      {engine::Spawn::create({eased, engine::RotateTo::create(kFold, kSwingAngle)}),
       engine::RotateTo::create(kSwingBack, 0),
       tuck ? static_cast<engine::FiniteTimeAction*>(engine::Hide::create())
            : engine::Show::create()}));
}

void MivoButtonLayer::onSetOn(engine::MenuItem*) {
  playClick();
  const bool soundOn = MivoSoundManager::getInstance()->getIsSoundOn();
  setOnButton->runAction(pulseThen(scale, engine::Hide::create()));
  setOffButton->runAction(
      engine::Sequence::create({engine::DelayTime::create(kFold), engine::Show::create()}));
  homeButton->setVisible(true);
  slideOut(homeButton, {ux, 0});
  // Only one music button is shown, but both slide to the same place, so a later toggle swaps the
  // pictures without moving anything.
  musicOnButton->setVisible(soundOn);
  slideOut(musicOnButton, {0, -uy});
  musicOffButton->setVisible(!soundOn);
  slideOut(musicOffButton, {0, -uy});
  commonButton->setVisible(true);
  slideOut(commonButton, {0, -2 * uy});
  // The camera: on the step screens only (past the map), beside the music button.
  saveButton->setVisible(MivoScreenManager::getInstance()->getCurrentScene() > SCENE_MAP);
  slideOut(saveButton, {ux, -uy});
  // The map button's visibility belongs to the screen (changeScene).
  slideOut(mapButton, {0, -3 * uy});
  // The map button takes the slot at -3 uy when the screen shows it, so the more-games button
  // hangs one step lower than without it.
  hangMoreGames(mapButton->isVisible() ? 5 : 4, true);
}

void MivoButtonLayer::onSetOff(engine::MenuItem* sender) {
  // Only a real press passes a sender. Internal folds stay silent, so a handler that folds and
  // then plays its own click is heard once.
  if (sender) playClick();
  setOnButton->runAction(
      engine::Sequence::create({engine::DelayTime::create(kFold), engine::Show::create()}));
  setOffButton->runAction(pulseThen(scale, engine::Hide::create()));
  for (engine::Node* button :
       {static_cast<engine::Node*>(musicOnButton), static_cast<engine::Node*>(musicOffButton),
        static_cast<engine::Node*>(saveButton), static_cast<engine::Node*>(homeButton),
        static_cast<engine::Node*>(commonButton)}) {
    // Stops an unfold still in progress, which would otherwise pull against the move back to (0,
    // 0). The Hide comes after the move, so the buttons vanish only once they are behind the
    // settings button.
    button->stopAllActions();
    button->runAction(
        engine::Sequence::create({engine::EaseBackIn::create(engine::MoveTo::create(kFold, {0, 0})),
                                  engine::Hide::create()}));
  }
  // Folded, the map button stays below the settings button where the screen allows it.
  mapButton->stopAllActions();
  mapButton->runAction(engine::EaseBackIn::create(engine::MoveTo::create(kFold, {0, -uy})));
  // A visible map button stays one step below the settings button, so the more-games button needs
  // 3 steps instead of 2. Screens past the map ignore the count because the button is tucked away
  // there.
  hangMoreGames(mapButton->isVisible() ? 3 : 2, false);
}

void MivoButtonLayer::changeScene() {
  // The screen manager must already report the new scene when this is called, as both the
  // visibility here and the tuck in hangMoreGames depend on it.
  const CURRENTSCENE scene = MivoScreenManager::getInstance()->getCurrentScene();
  // SCENE_NONE passes this test; the consent screen, which shows without a scene, hides the layer
  // itself.
  setVisible(scene != SCENE_LOGO && scene != SCENE_HOME);
  nextButton->setVisible(scene != SCENE_MAP && scene != SCENE_SHOW);
  mapButton->setVisible(scene != SCENE_MAP);
  // Comes after the map button's visibility is set, because the fold picks the more-games distance
  // from it.
  onSetOff();
}

void MivoButtonLayer::onNextVisible(bool visible) {
  nextButton->setVisible(visible);
  if (!visible) return;
  if (MivoEffectLayer* effects = MivoEffectLayer::getInstance()) {
    effects->addParticle("xiaoxing.plist", nextButton, PARTICLE_SOUND_LINGLING);
  }
}

bool MivoButtonLayer::getCanBeShowFull() {
  if (!fullScreenAllowed) return false;
  // Asking uses up the permission: a true answer starts the 30 s pause at once, whether or not the
  // caller goes on to show an advert.
  fullScreenAllowed = false;
  ccNode->runAction(
      engine::Sequence::create({engine::DelayTime::create(kFullScreenPause),
                                engine::CallFunc::create([this] { fullScreenAllowed = true; })}));
  return true;
}

void MivoButtonLayer::setBannerClose() {
  // Handles only the end of the pause, clearing the closed flag in MivoData after 120 s; the flag
  // isn't raised here.
  ccNode->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kBannerPause),
       engine::CallFunc::create([] { MivoData::getInstance()->setBannerClose(false); })}));
}

void MivoButtonLayer::onHome(engine::MenuItem*) {
  onSetOff();
  MivoScreenManager::getInstance()->changeScene(SCENE_HOME, true);
  playClick();
}

void MivoButtonLayer::onNext(engine::MenuItem*) {
  onSetOff();
  // The step after this one is chosen on the map.
  MivoScreenManager::getInstance()->changeScene(SCENE_MAP, true);
  playClick();
}

void MivoButtonLayer::onMap(engine::MenuItem* sender) {
  onNext(sender);
}

void MivoButtonLayer::onLast(engine::MenuItem* sender) {
  onNext(sender);
}

void MivoButtonLayer::onSave(engine::MenuItem*) {
  onSetOff();
  if (MivoEffectLayer* effects = MivoEffectLayer::getInstance()) effects->addPrintScreen();
  playClick();
}

void MivoButtonLayer::onCommon(engine::MenuItem*) {
  onSetOff();
  MivoSDKManager::onCommon();
  playClick();
}

void MivoButtonLayer::switchMusicButtons() {
  musicOnButton->setVisible(MivoSoundManager::getInstance()->getIsSoundOn());
  // The second button is derived from the first, so exactly one of the two is visible after a
  // toggle.
  musicOffButton->setVisible(!musicOnButton->isVisible());
}

void MivoButtonLayer::onMusicOff(engine::MenuItem*) {
  // Cut at once by switching sound off.
  playClick();
  MivoSoundManager::getInstance()->onStopSound();
  // Must follow the change of the sound state, which it reads back to choose the picture.
  switchMusicButtons();
}

void MivoButtonLayer::onMusicOn(engine::MenuItem*) {
  // Silent: sound is still off when the click is asked for.
  playClick();
  MivoSoundManager::getInstance()->onPlaySound();
  switchMusicButtons();
}
