#pragma once

#include "engine/scene/layer.h"

// The root scene's layer of persistent buttons. For now a layer without buttons: the buttons,
// their animations and their per-screen rules come with the button layer's own work. It already
// owns the two advert timers, carried by its child "cc_node" so they survive screen switches.
class MivoButtonLayer : public engine::Layer {
 public:
  static MivoButtonLayer* getInstance();

  // The interstitial limiter: true at most once every 30 s.
  bool getCanBeShowFull();
  // The player closed the banner: after 120 s MivoData::BannerClose is cleared again.
  void setBannerClose();

 private:
  engine::Node* timerNode();
  bool fullScreenAllowed = true;
};
