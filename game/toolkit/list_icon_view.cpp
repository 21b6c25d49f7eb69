// SPDX-License-Identifier: MIT
#include "game/toolkit/list_icon_view.h"

#include <algorithm>

#include "engine/scene/sprite.h"

namespace {

// Builds an item icon out of child sprites and marks the chosen one. The first picture sets the
// view's content size, and what is placed afterwards is positioned from that size, so the pictures
// belong before the first selection. The highlight is built once, on that selection, and later
// selections only show or hide it without fitting it again.
constexpr const char* kIconName = "icon";
// The view leaves a margin around its picture.
constexpr float kIconMargin = 1.28f;
constexpr int kBackgroundTag = 111;
// The chosen item wears a ring with a tick; a grey tint would read as "not available".
constexpr const char* kHighlightName = "xuanzhong";
constexpr const char* kRingFile = "common/xuanzhong.png";
constexpr const char* kTickFile = "common/xuanzhong_gou.png";
constexpr int kHighlightZOrder = 10;

engine::Vec2 centreOf(const engine::Size& size) {
  return {size.width * 0.5f, size.height * 0.5f};
}

}  // namespace

MivoListIconView* MivoListIconView::create() {
  return createView<MivoListIconView>();
}

void MivoListIconView::onClick() {}

void MivoListIconView::setUp(engine::Node* list, int style, const std::string& name, int number,
                             const std::string& file) {
  setListView(list);
  setIconStyle(style);
  setIconName(name);
  setIconNum(number);
  addFile(file);
}

void MivoListIconView::addFile(const std::string& file) {
  setFileName(file);
  engine::Sprite* picture = engine::Sprite::create(file);
  // When loading fails, the children and size stay as they were, but getFileName already returns
  // the new name.
  if (!picture) return;
  if (engine::Node* icon = getChildByName(kIconName)) {
    icon->addChild(picture);
  } else {
    addChild(picture);
    setAnchorPoint({0.5f, 0.5f});
    picture->setName(kIconName);
    const engine::Size size = picture->getContentSize();
    // A 100 × 50 picture gives a 128 × 64 view; the position set below reads this new size.
    setContentSize({size.width * kIconMargin, size.height * kIconMargin});
  }
  picture->setPosition(centreOf(getContentSize()));
}

// Whichever of this and the first addFile runs last decides the view's size; a sprite placed
// earlier is not moved.
void MivoListIconView::addBgFile(const std::string& file) {
  setAnchorPoint({0.5f, 0.5f});
  engine::Sprite* background = engine::Sprite::create(file);
  if (!background) return;
  addChild(background, 0, kBackgroundTag);
  setContentSize(background->getContentSize());
  background->setPosition(centreOf(getContentSize()));
}

engine::Node* MivoListIconView::addHighlight() {
  engine::Node* highlight = engine::Node::create();
  addChild(highlight, kHighlightZOrder, kHighlightName);
  const engine::Size size = getContentSize();
  // The ring runs round the whole view, in the margin left around the picture.
  if (engine::Sprite* ring = engine::Sprite::create(kRingFile)) {
    const engine::Size own = ring->getContentSize();
    if (own.width > 0 && own.height > 0) {
      // The two axes scale separately, so a 100 × 100 ring on a 128 × 64 view gets 1.28 and 0.64.
      ring->setScale(size.width / own.width, size.height / own.height);
    }
    ring->setPosition(centreOf(size));
    highlight->addChild(ring);
  }
  // The tick keeps its shape on the ring's top right corner.
  if (engine::Sprite* tick = engine::Sprite::create(kTickFile)) {
    const engine::Size own = tick->getContentSize();
    const float side = std::min(size.width, size.height) * 0.34f;
    if (own.width > 0) tick->setScale(side / own.width);
    // On a 128 × 64 view the side is 21.76 and the tick's position about (119.3, 55.3).
    tick->setPosition({size.width - side * 0.4f, size.height - side * 0.4f});
    highlight->addChild(tick);
  }
  return highlight;
}

void MivoListIconView::onClickEffect(bool selected) {
  engine::Node* highlight = getChildByName(kHighlightName);
  // Deselecting an icon that was never chosen builds nothing.
  if (!highlight && selected) highlight = addHighlight();
  if (highlight) highlight->setVisible(selected);
}
