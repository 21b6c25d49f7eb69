// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "engine/scene/node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class Sprite;
}  // namespace engine

// The desktop shell's banner in the band the game keeps free at the bottom of the window: one
// of our promoted games (its icon and name, from the promotion lists the game loaded), another
// one every few seconds; a calm plain band while no list with icons has loaded, or when no
// game may be shown. The band rides on the game's main layer, so it slides in and out with it,
// and a tap on a shown game hands its store link on (to the grown-up gate).
class HouseBanner : public engine::Node {
 public:
  // `height` in points; `tapped` hears the link of the game tapped; `promote` false keeps the
  // band plain.
  static HouseBanner* create(float height, bool promote,
                             std::function<void(const std::string&)> tapped);

  // The banner slides away with the layers and removes itself once they are down; it takes no
  // taps meanwhile. Shown again before that, it stays.
  void leave() { leaving_ = true; }
  void stay() { leaving_ = false; }
  // The game shown now; empty while the band is plain.
  const std::string& shownName() const { return name_; }
  const std::string& shownLink() const { return link_; }

  // Seconds each game stays before the next one.
  static constexpr float kTurn = 8.0f;

  void onEnter() override;
  void onExit() override;

 private:
  bool build(float height, bool promote, std::function<void(const std::string&)> tapped);
  void update(float dt) override;
  void showNext();
  bool hit(engine::Vec2 world) const;

  float height_ = 0;
  bool promote_ = true;
  bool leaving_ = false;
  float shownFor_ = 0;
  size_t next_ = 0;
  std::string name_;
  std::string link_;
  std::function<void(const std::string&)> tapped_;
  engine::Node* game_ = nullptr;
  engine::EventListenerTouchOneByOne* touches_ = nullptr;
};
