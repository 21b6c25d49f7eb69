// SPDX-License-Identifier: MIT
#include "game/toolkit/list_icon_view.h"

#include "engine/scene/sprite.h"

namespace {

constexpr const char* kIconName = "icon";
// The view leaves a margin around its picture.
constexpr float kIconMargin = 1.28f;
constexpr int kBackgroundTag = 111;
const engine::Color3B kSelectedTint{166, 166, 166};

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
  if (!picture) return;
  if (engine::Node* icon = getChildByName(kIconName)) {
    icon->addChild(picture);
  } else {
    addChild(picture);
    setAnchorPoint({0.5f, 0.5f});
    picture->setName(kIconName);
    const engine::Size size = picture->getContentSize();
    setContentSize({size.width * kIconMargin, size.height * kIconMargin});
  }
  picture->setPosition(centreOf(getContentSize()));
}

void MivoListIconView::addBgFile(const std::string& file) {
  setAnchorPoint({0.5f, 0.5f});
  engine::Sprite* background = engine::Sprite::create(file);
  if (!background) return;
  addChild(background, 0, kBackgroundTag);
  setContentSize(background->getContentSize());
  background->setPosition(centreOf(getContentSize()));
}

void MivoListIconView::onClickEffect(bool selected) {
  if (engine::Node* icon = getChildByName(kIconName)) {
    icon->setColor(selected ? kSelectedTint : engine::Color3B::white());
  }
}
