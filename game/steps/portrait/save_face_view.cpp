// SPDX-License-Identifier: MIT
#include "game/steps/portrait/save_face_view.h"

#include <algorithm>
#include <initializer_list>

#include "engine/actions/composite_actions.h"
#include "engine/actions/instant_actions.h"
#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/core/runtime.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/state/process_singletons.h"
#include "game/toolkit/list_icon_view.h"
#include "game/view/effect_layer.h"

namespace {

using Getter = int (MivoData::*)() const;

enum class GarmentKind { Hair, Headwear, Earrings, Necklace, Top, Dress, Bottom, Shoes };

constexpr float kSpinHalfTurn = 0.15f;
constexpr int kSpins = 2;
constexpr float kFlight = 0.6f;
constexpr float kEyesOpen = 2.0f;
constexpr float kEyesClosed = 0.1f;

// The one reference kept on the captured face, so that it outlives the makeup screen that
// made it and is dropped when a new capture replaces it.
struct KeptFace {
  engine::RefPtr<engine::RenderTexture> face;
};

KeptFace* keptFace() {
  return processSingleton<KeptFace>();
}

std::string pictureName(const std::string& prefix, int number, const std::string& suffix) {
  return prefix + std::to_string(number) + suffix;
}

struct BackSlot {
  const char* slot;
  Getter number;
  const char* prefix;
  std::initializer_list<int> itemsWithBack;
};

struct Garment {
  GarmentKind kind;
  const char* slot;
  Getter number;
  const char* prefix;
};

struct Instrument {
  const char* slot;
  Getter number;
  const char* prefix;
};

// The items whose picture has a part behind the body, drawn in the back slot.
const BackSlot kHairBack{"toufa_hou", &MivoData::getTouFa, "3/1/toufa", {3, 4, 5, 6, 7, 8, 10}};
const BackSlot kDressBack{"lianyiqun_hou", &MivoData::getLianYiQun, "3/1/lianyiqun", {3}};
const BackSlot kShoesBack{"xiezi_hou", &MivoData::getXieZi, "3/1/xie", {1, 3, 7, 8, 10}};

// In the order of GarmentKind.
const Garment kGarments[] = {
    {GarmentKind::Hair, "toufa", &MivoData::getTouFa, "3/1/toufa"},
    {GarmentKind::Headwear, "toushi", &MivoData::getTouShi, "3/1/toushi"},
    {GarmentKind::Earrings, "erhuan", &MivoData::getErHuan, "3/1/erhuan"},
    {GarmentKind::Necklace, "xianglian", &MivoData::getXiangLian, "3/1/xianglian"},
    {GarmentKind::Top, "shangyi", &MivoData::getShangYi, "3/1/shangyi"},
    {GarmentKind::Dress, "lianyiqun", &MivoData::getLianYiQun, "3/1/lianyiqun"},
    {GarmentKind::Bottom, "xiayi", &MivoData::getXiaYi, "3/1/xiayi"},
    {GarmentKind::Shoes, "xiezi", &MivoData::getXieZi, "3/1/xie"},
};

const Instrument kMicrophoneHead{"huatongtou", &MivoData::getHuaTongTou, "4/ZB/HuaTongTOU"};
const Instrument kMicrophoneHandle{"huatongba", &MivoData::getHuaTongBa, "4/ZB/huatongba"};
const Instrument kMicrophoneTail{"huatongwei", &MivoData::getHuaTongWei, "4/ZB/HUAtongdiduan"};
const Instrument kGuitarHead{"qintou", &MivoData::getQinTou, "6/qintou"};
const Instrument kGuitarBody{"qinti", &MivoData::getQinTi, "6/qinshen"};
const Instrument kGuitarNeck{"qinbing", &MivoData::getQinBing, "6/qinbing"};
const Instrument kStrapFront{"qinbeidai", &MivoData::getQinBeiDai, "6/jiandai_qian"};
const Instrument kStrapBack{"qinbeidaihou", &MivoData::getQinBeiDai, "6/jiandai_hou"};

const Garment& garmentOf(GarmentKind kind) {
  return kGarments[static_cast<int>(kind)];
}

engine::Node* girlSlot(const SaveFaceView* view, const std::string& name) {
  engine::Node* ui = view->getUINode();
  engine::Node* girl = ui ? ui->getChildByName("girl") : nullptr;
  engine::Node* slot = girl ? girl->getChildByName(name) : nullptr;
  if (!slot) engine::log("portrait: no slot \"girl/%s\" in the layout", name.c_str());
  return slot;
}

// Empties the slot and draws item `number` into it; false when nothing was drawn (no slot,
// or no item worn).
bool drawSlot(engine::Node* slot, const std::string& prefix, int number,
              const std::string& suffix) {
  if (!slot) return false;
  slot->removeAllChildren();
  if (number < 1) return false;
  slot->addChild(engine::Sprite::create(pictureName(prefix, number, suffix)));
  return true;
}

void drawBackSlot(const SaveFaceView* view, const BackSlot& back) {
  engine::Node* slot = girlSlot(view, back.slot);
  if (!slot) return;
  slot->removeAllChildren();
  const int number = (MivoData::getInstance()->*back.number)();
  if (std::find(back.itemsWithBack.begin(), back.itemsWithBack.end(), number) ==
      back.itemsWithBack.end()) {
    return;
  }
  slot->addChild(engine::Sprite::create(pictureName(back.prefix, number, "_hou.png")));
}

// A top or a bottom replaces a worn dress; the other half of the outfit comes as its first
// item when none is worn.
void takeOffTheDress(SaveFaceView* view, Getter otherHalf, void (MivoData::*setOtherHalf)(int),
                     void (SaveFaceView::*drawOtherHalf)(bool, MivoListIconView*)) {
  MivoData* data = MivoData::getInstance();
  if (data->getLianYiQun() < 1) return;
  data->setLianYiQun(0);
  view->addLianYiQun(true, nullptr);
  if ((data->*otherHalf)() <= 0) {
    (data->*setOtherHalf)(1);
    (view->*drawOtherHalf)(true, nullptr);
  }
}

void addGarment(SaveFaceView* view, const Garment& garment, bool withEffect,
                MivoListIconView* icon) {
  engine::Node* slot = girlSlot(view, garment.slot);
  if (icon) {
    view->addListIcon(slot, icon, garment.slot);
    return;
  }
  MivoData* data = MivoData::getInstance();
  const bool drawn = drawSlot(slot, garment.prefix, (data->*garment.number)(), ".png");
  // The dress's back part goes with the dress, also when the dress was just taken off.
  if (garment.kind == GarmentKind::Dress && !drawn) view->addLianYiQunHou();
  if (!drawn) return;
  if (withEffect) {
    MivoEffectLayer::getInstance()->addParticle("sanhua.plist", slot, PARTICLE_SOUND_LINGLING);
  }
  switch (garment.kind) {
    case GarmentKind::Hair:
      view->addTouFaHou();
      break;
    case GarmentKind::Shoes:
      view->addXieZiHou();
      break;
    case GarmentKind::Dress:
      // A dress is worn alone.
      view->addLianYiQunHou();
      if (data->getShangYi() >= 1) {
        data->setShangYi(0);
        view->addShangYi(true, nullptr);
      }
      if (data->getXiaYi() >= 1) {
        data->setXiaYi(0);
        view->addXiaYi(true, nullptr);
      }
      break;
    case GarmentKind::Top:
      takeOffTheDress(view, &MivoData::getXiaYi, &MivoData::setXiaYi, &SaveFaceView::addXiaYi);
      break;
    case GarmentKind::Bottom:
      takeOffTheDress(view, &MivoData::getShangYi, &MivoData::setShangYi,
                      &SaveFaceView::addShangYi);
      break;
    default:
      break;
  }
}

void addInstrument(const SaveFaceView* view, const Instrument& instrument, bool withEffect) {
  engine::Node* slot = girlSlot(view, instrument.slot);
  const int number = (MivoData::getInstance()->*instrument.number)();
  if (drawSlot(slot, instrument.prefix, number, ".png") && withEffect) {
    MivoEffectLayer::getInstance()->addParticle("sanhua.plist", slot, PARTICLE_SOUND_NONE);
  }
}

}  // namespace

SaveFaceView* SaveFaceView::create() {
  return createView<SaveFaceView>();
}

std::vector<std::string> SaveFaceView::lookPictures(bool instruments) {
  const MivoData* data = MivoData::getInstance();
  std::vector<std::string> pictures;
  const auto add = [&](const char* prefix, int number, const char* suffix) {
    if (number >= 1) pictures.push_back(pictureName(prefix, number, suffix));
  };
  for (const Garment& garment : kGarments) add(garment.prefix, (data->*garment.number)(), ".png");
  for (const BackSlot* back : {&kHairBack, &kDressBack, &kShoesBack}) {
    const int number = (data->*back->number)();
    if (std::find(back->itemsWithBack.begin(), back->itemsWithBack.end(), number) !=
        back->itemsWithBack.end())
      add(back->prefix, number, "_hou.png");
  }
  if (instruments) {
    for (const Instrument* part :
         {&kMicrophoneHead, &kMicrophoneHandle, &kMicrophoneTail, &kGuitarHead, &kGuitarBody,
          &kGuitarNeck, &kStrapFront, &kStrapBack})
      add(part->prefix, (data->*part->number)(), ".png");
  }
  return pictures;
}

void SaveFaceView::addTouFa(bool withEffect, MivoListIconView* icon) {
  addGarment(this, garmentOf(GarmentKind::Hair), withEffect, icon);
}
void SaveFaceView::addTouShi(bool withEffect, MivoListIconView* icon) {
  addGarment(this, garmentOf(GarmentKind::Headwear), withEffect, icon);
}
void SaveFaceView::addErHuan(bool withEffect, MivoListIconView* icon) {
  addGarment(this, garmentOf(GarmentKind::Earrings), withEffect, icon);
}
void SaveFaceView::addXiangLian(bool withEffect, MivoListIconView* icon) {
  addGarment(this, garmentOf(GarmentKind::Necklace), withEffect, icon);
}
void SaveFaceView::addShangYi(bool withEffect, MivoListIconView* icon) {
  addGarment(this, garmentOf(GarmentKind::Top), withEffect, icon);
}
void SaveFaceView::addLianYiQun(bool withEffect, MivoListIconView* icon) {
  addGarment(this, garmentOf(GarmentKind::Dress), withEffect, icon);
}
void SaveFaceView::addXiaYi(bool withEffect, MivoListIconView* icon) {
  addGarment(this, garmentOf(GarmentKind::Bottom), withEffect, icon);
}
void SaveFaceView::addXieZi(bool withEffect, MivoListIconView* icon) {
  addGarment(this, garmentOf(GarmentKind::Shoes), withEffect, icon);
}

void SaveFaceView::addTouFaHou() {
  drawBackSlot(this, kHairBack);
}
void SaveFaceView::addLianYiQunHou() {
  drawBackSlot(this, kDressBack);
}
void SaveFaceView::addXieZiHou() {
  drawBackSlot(this, kShoesBack);
}

void SaveFaceView::addHuaTongTou(bool withEffect) {
  addInstrument(this, kMicrophoneHead, withEffect);
}
void SaveFaceView::addHuaTongBa(bool withEffect) {
  addInstrument(this, kMicrophoneHandle, withEffect);
}
void SaveFaceView::addHuaTongWei(bool withEffect) {
  addInstrument(this, kMicrophoneTail, withEffect);
}
void SaveFaceView::addQinTou(bool withEffect) {
  addInstrument(this, kGuitarHead, withEffect);
}
void SaveFaceView::addQinTi(bool withEffect) {
  addInstrument(this, kGuitarBody, withEffect);
}
void SaveFaceView::addQinBing(bool withEffect) {
  addInstrument(this, kGuitarNeck, withEffect);
}
void SaveFaceView::addQinBeiDai(bool withEffect) {
  addInstrument(this, kStrapFront, withEffect);
}
void SaveFaceView::addQinBeiDaiHou(bool withEffect) {
  addInstrument(this, kStrapBack, withEffect);
}

void SaveFaceView::addListIcon(engine::Node* slot, MivoListIconView* icon,
                               const std::string& slotName) {
  MivoEffectLayer* effects = MivoEffectLayer::getInstance();
  if (!slot || !icon || !effects) return;
  // The garment chosen is drawn when the icon lands: its pictures are decoded on the way.
  engine::TextureCache::instance().preload(lookPictures(false));
  engine::Sprite* flying = engine::Sprite::create(icon->getFileName());
  effects->addChild(flying);
  flying->setPosition(effects->convertToNodeSpace(worldPositionOf(icon)));
  flying->setScale(MivoScreenManager::getInstance()->getScreenSmallScale(680, 1024));

  engine::Sprite* spinning = flying;
  flying->runAction(
      engine::Repeat::create(engine::Sequence::create({
                                 engine::RotateTo::create(kSpinHalfTurn, 180),
                                 engine::RotateTo::create(kSpinHalfTurn, 360),
                                 engine::CallFunc::create([spinning] { spinning->setRotation(0); }),
                             }),
                             kSpins));

  // The view is held by the flight, which the scene switch removes with the effect layer's
  // children: a flight whose screen is gone never lands.
  engine::RefPtr<SaveFaceView> view(this);
  const engine::Vec2 target = effects->convertToNodeSpace(worldPositionOf(slot));
  flying->runAction(engine::Sequence::create({
      engine::MoveTo::create(kFlight, target),
      engine::CallFunc::create([view, slotName] {
        // The slot shows what the game state holds when the icon lands.
        for (const Garment& garment : kGarments) {
          if (slotName == garment.slot) addGarment(view.get(), garment, true, nullptr);
        }
      }),
      engine::RemoveSelf::create(),
  }));
}

void SaveFaceView::addWornGarments() {
  addXieZi(false, nullptr);
  addTouShi(false, nullptr);
  addErHuan(false, nullptr);
  addXiangLian(false, nullptr);
  addLianYiQun(false, nullptr);
  addShangYi(false, nullptr);
  addXiaYi(false, nullptr);
  addTouFa(false, nullptr);
}

void SaveFaceView::onEye() {
  engine::Node* eyelids = girlSlot(this, "yanpi");
  if (!eyelids) return;
  engine::RefPtr<engine::Node> lids(eyelids);
  runAction(engine::RepeatForever::create(engine::Sequence::create({
      engine::CallFunc::create([lids] { lids->setVisible(false); }),
      engine::DelayTime::create(kEyesOpen),
      engine::CallFunc::create([lids] { lids->setVisible(true); }),
      engine::DelayTime::create(kEyesClosed),
  })));
}

// The capture is a window-sized picture of the face subtree drawn where it is on screen
// (nothing else is drawn into it, so everything around the face is transparent). Its display
// sprite is anchored so that the face's anchor point (the centre of the face box) lands on the
// capture's origin, and its content size is the face's size on screen: the face box (440 x 540
// in the makeup layout) times the face's scale on screen. A face container of the same
// proportions (the full figure's 220 x 270) that centres the capture and scales it by its own
// size over that content size thus shows exactly the face box, edge to edge.
void SaveFaceView::onSaveFace() {
  engine::Node* ui = getUINode();
  engine::Node* face = ui ? ui->getChildByName("face") : nullptr;
  if (!face) {
    engine::log("portrait: no \"face\" to capture");
    return;
  }
  keepSaveFace(nullptr);
  const engine::Size win = engine::Runtime::instance().getWinSize();
  const int width = static_cast<int>(win.width);
  const int height = static_cast<int>(win.height);
  engine::RenderTexture* capture = engine::RenderTexture::create(width, height);
  if (!capture) return;
  keepSaveFace(capture);

  capture->begin();
  capture->drawNode(face);
  capture->end();

  const engine::Vec2 at = worldPositionOf(face);
  capture->getSprite()->setAnchorPoint(
      {at.x / static_cast<float>(width), at.y / static_cast<float>(height)});
  const MivoScreenManager* screens = MivoScreenManager::getInstance();
  const engine::Size size = face->getContentSize();
  capture->setContentSize({size.width * screens->getScreenNodeScaleX(face),
                           size.height * screens->getScreenNodeScaleY(face)});
  addChild(capture);
}

void SaveFaceView::keepSaveFace(engine::RenderTexture* face) {
  keptFace()->face = face;
  MivoData::getInstance()->setSaveFace(face);
}

void SaveFaceView::onAddSaveFace() {
  engine::RenderTexture* capture = MivoData::getInstance()->getSaveFace();
  if (!capture) return;
  engine::Node* face = girlSlot(this, "face");
  if (!face) return;
  face->removeAllChildren();
  // Normally the screen that showed it last is gone; if not, it moves over here.
  engine::RefPtr<engine::RenderTexture> keep(capture);
  if (capture->getParent()) capture->removeFromParent();
  face->addChild(capture);
  const engine::Size size = face->getContentSize();
  const engine::Size captured = capture->getContentSize();
  capture->setPosition(size.width * 0.5f, size.height * 0.5f);
  if (captured.width > 0 && captured.height > 0) {
    capture->setScale(size.width / captured.width, size.height / captured.height);
  }
}
