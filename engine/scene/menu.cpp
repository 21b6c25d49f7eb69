// SPDX-License-Identifier: MIT
#include "engine/scene/menu.h"

#include "engine/input/touch.h"
#include "engine/scene/sprite.h"

namespace engine {

// Turns touches into button callbacks. A menu listens from onEnter() to onExit(), follows one
// finger by its id, and passes the pressed state between items through select(). Lifting that
// finger clears the state first and then calls activate() on the item, which runs its callback.
// Picture items hook into the same state changes to switch which of their child sprites is
// visible.
MenuItem* MenuItem::create(Callback callback) {
  return createAutoreleased<MenuItem>(
      [&](MenuItem& item) { return item.initWithCallback(std::move(callback)); });
}

MenuItem::MenuItem() = default;
MenuItem::~MenuItem() = default;

bool MenuItem::initWithCallback(Callback callback) {
  if (!Node::init()) return false;
  callback_ = std::move(callback);
  return true;
}

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // The callback may drop the last other reference to this item (removing it from the menu).
  RefPtr<MenuItem> keep(this);
  // Runs a copy, because the callback may call setCallback() on this item and replace the function
  // while it is still executing.
  Callback callback = callback_;
  callback(this);
}

void MenuItem::selected() {
  selected_ = true;
}
void MenuItem::unselected() {
  selected_ = false;
}
void MenuItem::setEnabled(bool enabled) {
  enabled_ = enabled;
}

bool MenuItem::containsWorldPoint(Vec2 world) const {
  // The point is tested in the item's own space, so the box follows the transforms of the item and
  // its ancestors.
  return Rect(Vec2(0, 0), getContentSize()).containsPoint(convertToNodeSpace(world));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& pressed,
                                     Callback callback) {
  return create(normal, pressed, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& pressed,
                                     const std::string& disabled, Callback callback) {
  return createAutoreleased<MenuItemImage>([&](MenuItemImage& item) {
    return item.initWithFiles(normal, pressed, disabled, std::move(callback));
  });
}

MenuItemImage::MenuItemImage() = default;
MenuItemImage::~MenuItemImage() = default;

bool MenuItemImage::initWithFiles(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled, Callback callback) {
  if (!initWithCallback(std::move(callback))) return false;
  normal_ = addImage(normal);
  pressed_ = pressed.empty() ? nullptr : addImage(pressed);
  disabled_ = disabled.empty() ? nullptr : addImage(disabled);
  // Without a normal picture the content size stays as it was, and init still succeeds.
  if (normal_) setContentSize(normal_->getContentSize());
  showCurrentImage();
  return true;
}

Sprite* MenuItemImage::addImage(const std::string& file) {
  Sprite* sprite = Sprite::create(file);
  if (!sprite) return nullptr;
  // Lines the sprite's bottom-left corner up with the item's origin, so the normal picture exactly
  // covers the content box that is tested for touches.
  sprite->setAnchorPoint(Vec2(0, 0));
  sprite->setPosition(Vec2(0, 0));
  addChild(sprite);
  return sprite;
}

// Disabled wins over pressed: a disabled item that is still selected shows its disabled picture,
// or the normal one if it has none.
void MenuItemImage::showCurrentImage() {
  Sprite* shown = normal_;
  if (!isEnabled() && disabled_) {
    shown = disabled_;
  } else if (isEnabled() && isSelected() && pressed_) {
    shown = pressed_;
  }
  for (Sprite* image : {normal_, pressed_, disabled_}) {
    if (image) image->setVisible(image == shown);
  }
}

void MenuItemImage::selected() {
  // The base class goes first, since showCurrentImage() reads the flag it sets.
  MenuItem::selected();
  showCurrentImage();
}

void MenuItemImage::unselected() {
  MenuItem::unselected();
  showCurrentImage();
}

void MenuItemImage::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  showCurrentImage();
}

Menu* Menu::create() {
  return createAutoreleased<Menu>();
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
  Menu* menu = create();
  if (!menu) return nullptr;
  for (MenuItem* item : items) {
    if (item) menu->addChild(item);
  }
  return menu;
}

Menu::Menu() = default;
Menu::~Menu() = default;

bool Menu::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0, 0));
  return true;
}

void Menu::onEnter() {
  Node::onEnter();
  if (!listener_) listener_ = listenForTouches(*this, *this, true);
}

void Menu::onExit() {
  stopListening(listener_);
  // Releases the pressed item, so that it does not come back still looking pressed when the menu
  // is entered again.
  select(nullptr);
  Node::onExit();
}

MenuItem* Menu::itemAt(Vec2 world) const {
  const std::vector<Node*>& children = getChildren();
  // Backwards, so of two overlapping items the child later in the list wins. Hidden or disabled
  // items are passed over and do not block one beneath.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(world)) {
      return item;
    }
  }
  return nullptr;
}

void Menu::select(MenuItem* item) {
  // Moving within one item ends here, so its selected() is not called again for every move.
  if (selected_.get() == item) return;
  if (selected_) selected_->unselected();
  selected_ = item;
  if (selected_) selected_->selected();
}

bool Menu::isShown() const {
  for (const Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

bool Menu::onTouchBegan(Touch* touch) {
  // While an item is pressed, another finger is refused and cannot take over touchId_.
  if (!enabled_ || selected_ || !isShown()) return false;
  MenuItem* item = itemAt(touch->getLocation());
  if (!item) return false;
  touchId_ = touch->getId();
  select(item);
  return true;
}

void Menu::onTouchMoved(Touch* touch) {
  if (touch->getId() != touchId_) return;
  // Off every item this selects null, so nothing is pressed; sliding on to another item presses
  // that one instead.
  select(itemAt(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch) {
  if (touch->getId() != touchId_) return;
  touchId_ = -1;
  // Holds its own reference, because select(nullptr) drops the menu's. Clearing the state before
  // activate() lets the callback find the menu at rest.
  RefPtr<MenuItem> item = selected_;
  select(nullptr);
  // The item may have been hidden or disabled while the finger was on it.
  if (item && item->isVisible() && item->isEnabled() && item->getParent() == this && isShown()) {
    item->activate();
  }
}

void Menu::onTouchCancelled(Touch* touch) {
  if (touch->getId() != touchId_) return;
  // Ends the press as lifting does, but without a tap.
  touchId_ = -1;
  select(nullptr);
}

}  // namespace engine
