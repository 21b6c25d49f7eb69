// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "game/view/base_view.h"

class MivoListIconView;

namespace engine {
class RenderTexture;
}

// The base of the screens that show the singer: it draws every worn garment and instrument
// part into the named slots of the layout's "girl" from the game state, flies a chosen list
// icon onto her before redrawing, makes her blink, and carries the made-up face from the
// makeup screen to the later ones.
//
// Every slot is found as getUINode() / "girl" / slot name. Garment and instrument pictures are
// drawn on one canvas per kind, so each sprite sits at its slot's origin.
class SaveFaceView : public MivoBaseView {
 public:
  static SaveFaceView* create();

  // The pictures addWornGarments draws from the game state now (back parts included) and, with
  // `instruments`, those of the instrument parts: a screen switch decodes them ahead.
  static std::vector<std::string> lookPictures(bool instruments);

  // Garment operations: with an icon, the icon flies to the slot and the slot is redrawn when
  // it lands; without one the slot is redrawn now, with a sparkle burst and chime when
  // withEffect. A dress takes off the top and bottom; a top or bottom takes off the dress and
  // brings the missing half of the outfit as item 1.
  void addTouFa(bool withEffect, MivoListIconView* icon);
  void addTouShi(bool withEffect, MivoListIconView* icon);
  void addErHuan(bool withEffect, MivoListIconView* icon);
  void addXiangLian(bool withEffect, MivoListIconView* icon);
  void addShangYi(bool withEffect, MivoListIconView* icon);
  void addLianYiQun(bool withEffect, MivoListIconView* icon);
  void addXiaYi(bool withEffect, MivoListIconView* icon);
  void addXieZi(bool withEffect, MivoListIconView* icon);

  // Draws every garment of the game state, without effects, in the order a screen is built
  // with: shoes, headwear, earrings, necklace, dress, top, bottom, hair.
  void addWornGarments();

  // The pictures behind the body of the items that have one (hair, dress, shoes).
  void addTouFaHou();
  void addLianYiQunHou();
  void addXieZiHou();

  // Instrument operations: the slot is redrawn now; withEffect adds a silent sparkle burst.
  void addHuaTongTou(bool withEffect);
  void addHuaTongBa(bool withEffect);
  void addHuaTongWei(bool withEffect);
  void addQinTou(bool withEffect);
  void addQinTi(bool withEffect);
  void addQinBing(bool withEffect);
  void addQinBeiDai(bool withEffect);
  void addQinBeiDaiHou(bool withEffect);

  // A copy of the icon's picture spins twice while it flies from the icon to the slot in
  // 0.6 s; on landing the garment named `slotName` is redrawn from the game state.
  void addListIcon(engine::Node* slot, MivoListIconView* icon, const std::string& slotName);

  // Captures the UINode's "face" with everything painted on it into the game state, replacing
  // the capture before. Virtual so that a screen can watch the scene switch ask for it.
  virtual void onSaveFace();
  // Makes `face` the captured face of the game state, holding the one reference kept on it and
  // dropping the capture before; null drops it.
  static void keepSaveFace(engine::RenderTexture* face);
  // Puts the captured face, if any, into "girl"/"face" in place of the layout's own face.
  void onAddSaveFace();
  // Blinks "girl"/"yanpi" for 0.1 s every 2.1 s while the view lives.
  void onEye();

  SaveFaceView() = default;
};
