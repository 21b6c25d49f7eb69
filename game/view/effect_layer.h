// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/scene/layer.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
}  // namespace engine

// The sound played with a particle burst; any other value (1 among them) plays none.
enum PARTICLE_SOUND_STYPE {
  PARTICLE_SOUND_NONE = 0,
  PARTICLE_SOUND_LINGLING = 2,  // "lingling.mp3"
  PARTICLE_SOUND_FANGWUTI = 3,  // "fangwuti.mp3"
};

// Placement of a tap hint hand: kHeadMirrored mirrors it horizontally, every other value
// leaves it as drawn.
using HEADPOSITION = int;
constexpr HEADPOSITION kHeadMirrored = 1;

// The root scene's layer of short-lived feedback, above the screens and buttons and below the
// popups: twinkling screen stars, particle bursts with their sound, the screenshot view, the
// tap and slide hint hands, the loading view and the item being dragged. While that item
// ("drop_view") is a child, the layer takes every new touch before the screens and buttons.
class MivoEffectLayer : public engine::Layer {
 public:
  static MivoEffectLayer* getInstance();

  // Claims (and swallows) the touch exactly while a child named "drop_view" exists.
  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
  virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
  virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
  // The star switch: while on, five stars appear every 0.1 s.
  virtual bool getIsScreenStar() const { return IsScreenStar; }
  virtual void setIsScreenStar(bool on) { IsScreenStar = on; }

  // Spawns five stars at random places of the window.
  void addScreenStar();
  // A burst of the particle file at a world point, scaled to the screen, with its sound. The
  // burst stays a child when it has finished, until the layer is cleared.
  void addParticle(const std::string& file, engine::Vec2 position, PARTICLE_SOUND_STYPE sound);
  // The same at the world position of `node`.
  void addParticle(const std::string& file, engine::Node* node, PARTICLE_SOUND_STYPE sound);
  // Opens the screenshot view.
  void addPrintScreen();
  // A tapping hand on the world position of `node`, replacing the previous one.
  void addClickHead(engine::Node* node, HEADPOSITION position);
  void removeClickHead();
  // A hand sliding from one world point to another over and over, replacing the previous one.
  void addMoveHead(engine::Vec2 from, engine::Vec2 to);
  void addMoveHead(engine::Node* node, engine::Vec2 to);
  void addMoveHead(engine::Node* nodeA, engine::Node* nodeB);
  // From the node to the point a third of the window width to its right.
  void addMoveHead(engine::Node* node);
  void removeMoveHead();

  engine::Sprite* getClickHead() const { return clickHead.get(); }
  engine::Sprite* getMoveHead() const { return moveHead.get(); }

  void onEnter() override;
  void onExit() override;
  // The star step, every 0.1 s while the layer is in the scene.
  void update(float dt) override;

 private:
  engine::EventListenerTouchOneByOne* touchListener = nullptr;
  bool IsScreenStar = false;
  // Retained, so a hand the layer lost through another path is never a dangling pointer.
  engine::RefPtr<engine::Sprite> moveHead;
  engine::RefPtr<engine::Sprite> clickHead;
};

// Reusable animations on any node.
class MivoEffectManager {
 public:
  static MivoEffectManager* getInstance();

  // The "pop": node grows to 1.2 times its scale in 0.2 s and shrinks back in 0.2 s; callback
  // (when set) runs as the pop ends, 0.4 s after the start.
  void playBigToSmall(engine::Node* node, std::function<void()> callback = {});
  // Rocks node `degrees` each way about its angle and back, in 4 x `quarter` seconds. A node
  // that is already moving (rocking, or turning into place) is left to finish, so it always
  // ends at the angle it was meant to have.
  void playRock(engine::Node* node, float degrees, float quarter);
};

// The world position of `node`: its position taken from its parent's space.
engine::Vec2 worldPositionOf(const engine::Node* node);
