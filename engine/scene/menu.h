// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/touch_handler.h"

namespace engine {

class Sprite;
class Touch;

// A button of a Menu: a node that reports taps through its callback.
class MenuItem : public Node {
 public:
  // Receives the item that was tapped.
  using Callback = std::function<void(MenuItem* sender)>;

  static MenuItem* create(Callback callback);
  MenuItem();
  bool initWithCallback(Callback callback);

  void setCallback(Callback callback) { callback_ = std::move(callback); }
  // Runs the callback with this item as the sender (when enabled).
  virtual void activate();
  // The finger is on the item / left it.
  virtual void selected();
  virtual void unselected();
  bool isSelected() const { return selected_; }
  // A disabled item cannot be pressed.
  virtual void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  // `world` lies on the item's content box.
  bool containsWorldPoint(Vec2 world) const;

 protected:
  ~MenuItem() override;

 private:
  Callback callback_;
  bool selected_ = false;
  bool enabled_ = true;
};

// A menu item showing one of three pictures: normal, pressed (while the finger is on it) and
// disabled. Its content size is the normal picture's size; a missing pressed or disabled
// picture falls back to the normal one.
class MenuItemImage : public MenuItem {
 public:
  static MenuItemImage* create(const std::string& normal, const std::string& pressed,
                               Callback callback);
  static MenuItemImage* create(const std::string& normal, const std::string& pressed,
                               const std::string& disabled, Callback callback);
  MenuItemImage();
  bool initWithFiles(const std::string& normal, const std::string& pressed,
                     const std::string& disabled, Callback callback);

  Sprite* getNormalImage() const { return normal_; }
  Sprite* getSelectedImage() const { return pressed_; }
  Sprite* getDisabledImage() const { return disabled_; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 protected:
  ~MenuItemImage() override;

 private:
  Sprite* addImage(const std::string& file);
  void showCurrentImage();

  Sprite* normal_ = nullptr;  // children
  Sprite* pressed_ = nullptr;
  Sprite* disabled_ = nullptr;
};

// Holds menu items and turns touches into taps on them. Item positions are relative to the
// menu's position (its anchor is (0, 0)).
//
// A touch is taken when it begins on an item that can be seen and pressed: the menu, all its
// ancestors and the item are visible, and the menu and the item are enabled. Items drawn on top
// are tried first. While the finger moves, the item under it is the pressed one; lifting the
// finger on an item taps it. The menu swallows the touches it takes.
class Menu : public Node, private TouchHandler {
 public:
  static Menu* create();
  static Menu* createWithItems(const std::vector<MenuItem*>& items);
  Menu();
  bool init() override;

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  void onEnter() override;
  void onExit() override;

 protected:
  ~Menu() override;

 private:
  bool onTouchBegan(Touch* touch) override;
  void onTouchMoved(Touch* touch) override;
  void onTouchEnded(Touch* touch) override;
  void onTouchCancelled(Touch* touch) override;
  // The topmost item at `world` that can be pressed, or null.
  MenuItem* itemAt(Vec2 world) const;
  void select(MenuItem* item);
  // The menu and all its ancestors are visible.
  bool isShown() const;

  bool enabled_ = true;
  RefPtr<EventListenerTouchOneByOne> listener_;
  RefPtr<MenuItem> selected_;
  int touchId_ = -1;
};

}  // namespace engine
