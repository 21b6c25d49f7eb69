// SPDX-License-Identifier: MIT
#include "game/promotion/more_games_view.h"

#include <string>

#include "engine/actions/composite_actions.h"
#include "engine/actions/ease_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/core/runtime.h"
#include "engine/input/touch.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/app/screen_manager.h"
#include "game/promotion/add_more_view.h"
#include "game/promotion/app_view.h"
#include "game/promotion/more_games_btn_view.h"
#include "game/state/process_singletons.h"
#include "game/view/sound_manager.h"

namespace {

// Builds the animated more-games buttons and opens the AppView panel when one is tapped. addButton
// loads a layout and stores it as the UI node, in which addAction and the touch methods look for
// the sprite "moregames", so it has to run before them. MoreGamesView adds the bubble cluster and
// an entry from the left; MoreGamesBtnView shares the layout and animation steps but has neither.
// The number of the current picture lives in one counter shared by these buttons.
constexpr int32_t kIconCount = 7;
constexpr float kIconPeriod = 0.75f;

// Returns a reference, so callers change the shared value directly. The registered callback puts
// the counter back to 1 and clears the flag, so the next call after it registers again.
int32_t& iconCounter() {
  static int32_t counter = 1;
  static bool registered = false;
  if (!registered) {
    registered = true;
    registerProcessSingleton([] {
      counter = 1;
      registered = false;
    });
  }
  return counter;
}

std::string iconFile(int32_t number) {
  return "moregames/" + std::to_string(number) + ".png";
}

}  // namespace

int32_t MoreGamesView::getIconCounter() {
  return iconCounter();
}

void MoreGamesView::setIconCounter(int32_t counter) {
  // Stored without a range check; a value of 7 or more goes back to 1 at the next icon step.
  iconCounter() = counter;
}

MoreGamesView* MoreGamesView::create() {
  return createView<MoreGamesView>();
}

engine::Node* MoreGamesView::addButton(const char* file, ALIGNTYPE align, SCALETYPE scale) {
  engine::Node* layout = MivoReaderManager::getNodeFromStudio680_1024(file, align, scale);
  if (!layout) return nullptr;
  addChild(layout);
  setUINode(layout);
  return layout->getChildByName("moregames");
}

void MoreGamesView::onRun() {
  engine::Node* button = addButton("moregames/moregames.csb", ALIGN_LEFT_BOTTOM, SCALE_FULL_X);
  if (!button) return;
  addAction();

  AddMoreView* cluster = AddMoreView::create();
  if (cluster) {
    const engine::Size size = button->getContentSize();
    cluster->setPosition(size.width / 2, size.height / 2);
    // The button is scaled to the window's width; on a screen wider than the design (a tablet)
    // that is larger than the rest of the home screen, and a tower of bubbles that large would
    // reach the title. The bubbles keep the scale of the screen's foreground instead.
    const float buttonScale = getUINode()->getScaleX() * button->getScaleX();
    const float screenScale = MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024);
    // The cluster inherits the button's scale, so the quotient cancels the excess. With a button
    // scale of 1.5 and a screen scale of 1.2 the cluster gets 0.8, and 1.5 * 0.8 = 1.2. A smaller
    // button leaves the cluster as it is.
    if (buttonScale > screenScale) cluster->setScale(screenScale / buttonScale);
    cluster->setName("addMoreView");
    // The order -10 is below the icon's -1, which keeps the bubbles behind the icon as well.
    button->addChild(cluster, -10);
  }
  // The button comes in from the left edge a second after the screen, then the bubbles play.
  button->setVisible(false);
  // Kept before the sequence starts, because its first callback moves the button away and the
  // later MoveTo needs the place to return to.
  const engine::Vec2 home = button->getPosition();
  button->runAction(engine::Sequence::create(
      {engine::DelayTime::create(1), engine::CallFunc::create([button] {
         button->setVisible(true);
         engine::Node* parent = button->getParent();
         const float worldX =
             parent ? parent->convertToWorldSpace(button->getPosition()).x : button->getPositionX();
         // Moves the button past the left edge by its own place plus its scaled width. Under an
         // unscaled parent at the origin, x = 100 and a width of 200 give -100 - 200 = -300.
         button->setPositionX(-worldX - button->getContentSize().width * button->getScaleX());
       }),
       engine::MoveTo::create(0.5f, home), engine::CallFunc::create([button] {
         // Looked up by name when the slide is over; if no cluster was created, the step does
         // nothing.
         if (auto* bubbles = dynamic_cast<AddMoreView*>(button->getChildByName("addMoreView"))) {
           bubbles->play_anim();
         }
       })}));
}

void MoreGamesView::addAction() {
  engine::Node* button = getUINode() ? getUINode()->getChildByName("moregames") : nullptr;
  auto* face = dynamic_cast<engine::Sprite*>(button);
  if (!face) return;
  face->setTexture("moregames/mainbtn_more_zh.png");
  // Read after the texture change, since the icon's centre and the path of the sparkles are worked
  // out from it.
  const engine::Size size = face->getContentSize();

  // The first picture is 1 whatever the shared counter says. With the counter at 5, this button
  // shows 1 and then 6.
  engine::Sprite* icon = engine::Sprite::create(iconFile(1));
  if (icon) {
    icon->setName("icon");
    icon->setTag(0);
    icon->setPosition(size.width / 2, size.height / 2);
    icon->setScale(1.85f);
    face->addChild(icon, -1);
  }
  face->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::DelayTime::create(kIconPeriod), engine::CallFunc::create([face] {
         int32_t& counter = iconCounter();
         // Runs 1 to 7 and then back to 1. Two buttons running at once both advance it, so from 1
         // the first shows 2 and the second 3.
         counter = counter >= kIconCount ? 1 : counter + 1;
         if (auto* shown = dynamic_cast<engine::Sprite*>(face->getChildByName("icon"))) {
           shown->setTexture(iconFile(counter));
         }
       })})));

  if (engine::ParticleSystem* sparkles =
          engine::ParticleSystem::create("moregames/anniu_gen.plist")) {
    sparkles->setPosition(0, 0);
    face->addChild(sparkles);
    // One second per side, four for a round; the last move ends at the starting corner, so the
    // repeat continues without a jump.
    sparkles->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::MoveTo::create(1, {size.width, 0}),
        engine::MoveTo::create(1, {size.width, size.height}),
        engine::MoveTo::create(1, {0, size.height}),
        engine::MoveTo::create(1, {0, 0}),
    })));
  }
}

bool MoreGamesView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  engine::Node* button = getUINode() ? getUINode()->getChildByName("moregames") : nullptr;
  if (!getIsClickNode(button, touch->getLocation())) return false;
  setClickNode(button);
  MivoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
  return true;
}

void MoreGamesView::onTouchEnded(engine::Touch*, engine::Event*) {
  if (!getClickNode()) return;
  setClickNode(nullptr);
  engine::Scene* scene = engine::Runtime::instance().getRunningScene();
  if (!scene) return;
  if (engine::Node* panel = AppView::create()) scene->addChild(panel);
}

namespace {
constexpr float kColumnButtonScale = 1.0f;
}  // namespace

MoreGamesBtnView* MoreGamesBtnView::create() {
  return createView<MoreGamesBtnView>();
}

// Places the button at once, with no delay or slide, so it is visible from the start.
void MoreGamesBtnView::onRun() {
  engine::Node* button = addButton("moregames/moregames_btn.csb", ALIGN_NONE, SCALE_SMALL);
  if (!button) return;
  button->setPositionX(button->getPositionX() - 5);
  // The picture is drawn at the size of the column's other round buttons, so at full scale it
  // is as big as they are: a button a small finger can find.
  button->setScale(kColumnButtonScale);
  addAction();
}
