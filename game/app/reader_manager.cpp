// SPDX-License-Identifier: MIT
#include "game/app/reader_manager.h"

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/core/runtime.h"
#include "engine/layout/layout_loader.h"
#include "engine/scene/node.h"
#include "game/app/screen_manager.h"

namespace {

// Here w and h are the design size, not the root's content size. SCALE_NONE and unknown values
// leave the scale the file was loaded with.
void applyScale(engine::Node* root, SCALETYPE scale, float w, float h) {
  const MivoScreenManager* screen = MivoScreenManager::getInstance();
  switch (scale) {
    case SCALE_BIG:
      root->setScale(screen->getScreenBigScale(w, h));
      break;
    case SCALE_SMALL:
      root->setScale(screen->getScreenSmallScale(w, h));
      break;
    case SCALE_FULL:
      root->setScale(screen->getScreenFullScaleX(w), screen->getScreenFullScaleY(h));
      break;
    case SCALE_FULL_X:
      root->setScale(screen->getScreenFullScaleX(w));
      break;
    case SCALE_FULL_Y:
      root->setScale(screen->getScreenFullScaleY(h));
      break;
    default:
      break;
  }
}

// Takes the size after scaling and returns the place for the root's bottom-left corner. A root
// larger than the window gets a negative offset, which crops it evenly when centred: 680 x 1024
// under SCALE_BIG in a 680 x 2048 window doubles to 1360 wide, so centreX is (680 - 1360) / 2 =
// -340.
engine::Vec2 alignedPosition(ALIGNTYPE align, engine::Size win, engine::Size scaled) {
  const float left = 0, centreX = (win.width - scaled.width) / 2, right = win.width - scaled.width;
  const float bottom = 0, centreY = (win.height - scaled.height) / 2,
              top = win.height - scaled.height;
  switch (align) {
    case ALIGN_CENTER:
      return {centreX, centreY};
    case ALIGN_LEFT_TOP:
      return {left, top};
    case ALIGN_LEFT_CENTER:
      return {left, centreY};
    case ALIGN_CENTER_TOP:
      return {centreX, top};
    case ALIGN_RIGHT_BOTTOM:
      return {right, bottom};
    case ALIGN_RIGHT_TOP:
      return {right, top};
    case ALIGN_RIGHT_CENTER:
      return {right, centreY};
    case ALIGN_CENTER_BOTTOM:
      return {centreX, bottom};
    default:  // ALIGN_NONE, ALIGN_LEFT_BOTTOM and unknown values
      return {left, bottom};
  }
}

// Runs the file's timeline on `node` from frame 0; returns its length in frames.
int playTimeline(engine::Node* node, const std::string& file, bool loop) {
  engine::layout::Timeline* timeline = engine::layout::loadTimeline(file);
  node->runAction(timeline);
  timeline->gotoFrameAndPlay(0, loop);
  return timeline->getDuration();
}

}  // namespace

engine::Node* MivoReaderManager::getNodeFromStudio(const std::string& file, ALIGNTYPE align,
                                                   SCALETYPE scale, float w, float h) {
  engine::Node* root = engine::layout::load(file);
  applyScale(root, scale, w, h);
  root->setPosition(0, 0);
  // The scale is read back from the root because applyScale may have set different factors for x
  // and y, or none at all. Placement therefore has to follow scaling.
  const engine::Size scaled(root->getScaleX() * w, root->getScaleY() * h);
  root->setPosition(alignedPosition(align, engine::Runtime::instance().getWinSize(), scaled));
  return root;
}

engine::Node* MivoReaderManager::getNodeFromStudio680_1024(const std::string& file, ALIGNTYPE align,
                                                           SCALETYPE scale) {
  return getNodeFromStudio(file, align, scale, 680, 1024);
}

engine::Node* MivoReaderManager::getActionNodeFromStudio(const std::string& file, ALIGNTYPE align,
                                                         SCALETYPE scale, bool loop) {
  engine::Node* node = getNodeFromStudio(file, align, scale, 680, 1024);
  // The length in frames is needed only for the one-shot case, where it sets the time of removal.
  const int frames = playTimeline(node, file, loop);
  // Frames are turned into seconds at 60 a second, as a float so that part seconds survive: 90
  // frames give 1.5 s, where whole-number division would give 1. A caller that keeps the pointer
  // must not count on the node after that time.
  if (!loop) {
    // A one-shot animation takes itself away when its last frame has played.
    node->runAction(engine::Sequence::create(
        engine::DelayTime::create(static_cast<float>(frames) / 60), engine::RemoveSelf::create()));
  }
  return node;
}

engine::Node* MivoReaderManager::getActionNodeFromStudio680_1024(const std::string& file,
                                                                 ALIGNTYPE align, SCALETYPE scale,
                                                                 bool loop) {
  engine::Node* node = getNodeFromStudio680_1024(file, align, scale);
  // The returned length is dropped and no removal is scheduled, so even a one-shot node stays
  // after its last frame until the caller takes it away.
  playTimeline(node, file, loop);
  return node;
}
