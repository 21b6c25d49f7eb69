// SPDX-License-Identifier: MIT
#include "game/steps/portrait/save_face_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/core/runtime.h"
#include "engine/render/image.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio/recording/recording_audio.h"
#include "engine/services/file_utils.h"
#include "game/state/game_data.h"
#include "game/support/game_harness.h"
#include "game/support/screen_probes.h"
#include "game/toolkit/list_icon_view.h"
#include "game/view/effect_layer.h"

namespace {

// Checks how the singer is dressed: which picture each slot shows for the numbers held in the game
// state, and which sparkles and chimes come with it. The tests write a number into MivoData, call
// an add method of SaveFaceView, then read the slot through shown(), which compares textures.
// GirlView stands in for the dressed figure and FaceScreen for the makeup screen whose face is
// captured. Further tests follow a list icon on its flight to the slot, the blink of the eyelids,
// and the reference count and edges of the captured face.
const char* const kSlots[] = {
    "face",      "yanpi",      "toufa",       "toufa_hou",     "toushi", "erhuan",
    "xianglian", "shangyi",    "lianyiqun",   "lianyiqun_hou", "xiayi",  "xiezi",
    "xiezi_hou", "huatongtou", "huatongba",   "huatongwei",    "qintou", "qinti",
    "qinbing",   "qinbeidai",  "qinbeidaihou"};

// The singer as the dress-up and show layouts hold her: "girl" at (300, 500) with a 220 x 270
// face container centred at (0, 0) and an empty container for every slot.
class GirlView : public SaveFaceView {
 public:
  static GirlView* create() { return createView<GirlView>(); }
  void onRun() override {
    engine::Node* ui = engine::Node::create();
    engine::Node* girl = engine::Node::create();
    girl->setName("girl");
    girl->setPosition(300, 500);
    ui->addChild(girl);
    // The tests find the slots again by these names, through getChildByName in slot().
    for (const char* name : kSlots) {
      engine::Node* slot = engine::Node::create();
      slot->setName(name);
      girl->addChild(slot);
    }
    engine::Node* face = girl->getChildByName("face");
    // Half the size of the 440 x 540 box of FaceScreen and of the same proportions. That box is
    // captured at 550 x 675 on screen, so a single factor of 0.4 fits both sides: 550 * 0.4 = 220
    // and 675 * 0.4 = 270.
    face->setContentSize({220, 270});
    face->setAnchorPoint({0.5f, 0.5f});
    face->addChild(engine::Sprite::create());  // the layout's own face
    setUINode(ui);
    addChild(ui);
  }
};

// Runs a GirlView in an empty scene beside the effect layer, where the tests count bursts and find
// the flying icons.
class SaveFaceViewTest : public GameTest {
 protected:
  // Puts the effect layer into the running scene before the view, so that what a dressing call
  // adds there belongs to the scene that game.advance() moves on.
  void SetUp() override {
    for (const char* path : {"common", "sound", "particle"}) {
      engine::FileUtils::instance().addSearchPath(path);
    }
    scene = game.runEmptyScene();
    scene->addChild(MivoEffectLayer::getInstance());
    view = GirlView::create();
    scene->addChild(view);
    game.advance(1.0f / 60);
  }

  // Looks the container up on each call and expects it to exist: a name missing from kSlots would
  // give a null pointer to the caller.
  engine::Node* slot(const std::string& name) const {
    return view->getUINode()->getChildByName("girl")->getChildByName(name);
  }
  // The picture the slot shows: the file whose cached texture its one sprite has, "" when
  // empty. Pictures are written for the test where the content has none.
  std::string shown(const std::string& name) {
    engine::Node* container = slot(name);
    if (container->getChildrenCount() == 0) return "";
    // A second child means that a redraw was added on top of the old picture instead of replacing
    // it.
    if (container->getChildrenCount() > 1) return "several";
    auto* sprite = dynamic_cast<engine::Sprite*>(container->getChildren()[0]);
    if (!sprite || !sprite->getTexture()) return "no picture";
    // The search covers the files registered with picture(), so a texture from another file comes
    // back as "unknown".
    for (const std::string& file : pictures) {
      engine::TextureCache& cache = engine::TextureCache::instance();
      // Compares texture pointers, not pixels, because the generated pictures are 20 x 20 and not
      // told apart by size. The cache key is the resolved path, hence the resolve() call. The
      // sprite's texture is known to be non-null here, so a lookup that gives null cannot match.
      if (cache.getTextureForKey(engine::TextureCache::resolve(file)) == sprite->getTexture()) {
        return file;
      }
    }
    return "unknown";
  }
  // Must be called before shown() is expected to name the file. An existing file is kept as it is
  // but registered all the same. Registering a name twice does no harm, since the search stops at
  // the first match.
  void picture(const std::string& file) {
    if (!engine::FileUtils::instance().isFileExist(file)) game.addPicture(file, 20, 20);
    pictures.push_back(file);
  }
  // Counts from the start of the recording, so a test that dresses her several times has to
  // compare two readings.
  int chimes() const { return game.audio().count("playEffect", "lingling.mp3"); }

  engine::Scene* scene = nullptr;
  GirlView* view = nullptr;
  // The same object that the view reads. A setter called here decides what the next add call
  // draws.
  MivoData* data = MivoData::getInstance();
  std::vector<std::string> pictures;
};

// One change of outfit: the numbers worn before, the garment chosen, and what must be left after
// it. The number 0 means that nothing is worn in that slot.
struct OutfitCase {
  const char* what;
  int top, dress, bottom;  // worn before
  const char* chosen;      // the slot of the garment chosen
  int chosenItem;
  int topAfter, dressAfter, bottomAfter;
  int bursts;  // sparkle bursts, each with a chime
};

// A chosen top or bottom takes the dress off and, if its partner is missing, puts on number 1 of
// that. In the first row top 2 replaces dress 3 and brings bottom 1, so two garments are drawn and
// two bursts appear. A chosen dress takes off both the top and the bottom and gives one burst.
TEST_F(SaveFaceViewTest, TheOutfitFollowUpsNeverLeaveADressWithATopOrABottom) {
  const OutfitCase cases[] = {
      {"top over dress 3, no bottom", 0, 3, 0, "shangyi", 2, 2, 0, 1, 2},
      {"top over a dress, bottom worn", 0, 5, 4, "shangyi", 2, 2, 0, 4, 1},
      {"bottom over a dress, no top", 0, 3, 0, "xiayi", 6, 1, 0, 6, 2},
      {"bottom over a dress, top worn", 7, 3, 0, "xiayi", 6, 7, 0, 6, 1},
      {"dress over top and bottom", 2, 0, 4, "lianyiqun", 3, 0, 3, 0, 1},
      {"dress over a top only", 2, 0, 0, "lianyiqun", 5, 0, 5, 0, 1},
      {"top over top and bottom", 2, 0, 4, "shangyi", 9, 9, 0, 4, 1},
  };
  // Pictures for numbers 1 to 10 of all three kinds, which covers the items in the table and the
  // number 1 that a follow-up puts on.
  for (int n = 1; n <= 10; ++n) {
    for (const char* kind : {"shangyi", "xiayi", "lianyiqun"}) {
      picture(std::string("3/1/") + kind + std::to_string(n) + ".png");
    }
  }
  picture("3/1/lianyiqun3_hou.png");
  for (const OutfitCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each garment worn before is drawn alone, so that drawing them has no follow-ups.
    data->setShangYi(0);
    data->setXiaYi(0);
    // The dress is drawn while the top and the bottom are 0, and its number is cleared again
    // before those two are drawn.
    data->setLianYiQun(c.dress);
    view->addLianYiQun(false, nullptr);
    data->setLianYiQun(0);
    data->setShangYi(c.top);
    view->addShangYi(false, nullptr);
    data->setXiaYi(c.bottom);
    view->addXiaYi(false, nullptr);
    // The dress number returns only after the top and the bottom are drawn. From here the state
    // holds the whole outfit of the row, which is what the chosen garment has to sort out.
    data->setLianYiQun(c.dress);
    // Drops the bursts left by the rows before, so that the count below belongs to this choice.
    // Recorded chimes stay, which is why their number is noted instead.
    MivoEffectLayer::getInstance()->removeAllChildren();
    const int chimesBefore = chimes();

    const std::string chosen = c.chosen;
    // The number has to be in the state before the add call, which draws what it finds there. True
    // asks for the sparkles, and the null icon means that no flight comes first, so the result can
    // be checked at once.
    if (chosen == "shangyi") data->setShangYi(c.chosenItem), view->addShangYi(true, nullptr);
    if (chosen == "xiayi") data->setXiaYi(c.chosenItem), view->addXiaYi(true, nullptr);
    if (chosen == "lianyiqun") data->setLianYiQun(c.chosenItem), view->addLianYiQun(true, nullptr);

    EXPECT_EQ(data->getShangYi(), c.topAfter);
    EXPECT_EQ(data->getLianYiQun(), c.dressAfter);
    EXPECT_EQ(data->getXiaYi(), c.bottomAfter);
    // Gives the answer shown() should return: "" for 0, and "3/1/shangyi2.png" for "shangyi" and
    // 2.
    auto expected = [](const char* kind, int n) {
      return n < 1 ? std::string() : std::string("3/1/") + kind + std::to_string(n) + ".png";
    };
    EXPECT_EQ(shown("shangyi"), expected("shangyi", c.topAfter));
    EXPECT_EQ(shown("lianyiqun"), expected("lianyiqun", c.dressAfter));
    EXPECT_EQ(shown("xiayi"), expected("xiayi", c.bottomAfter));
    // The back of dress 3 has to come and go with its front. In the first row dress 3 is taken
    // off, so this slot must be empty too.
    EXPECT_EQ(shown("lianyiqun_hou"), c.dressAfter == 3 ? "3/1/lianyiqun3_hou.png" : "");
    EXPECT_EQ(particlesInEffectLayer(), c.bursts);
    EXPECT_EQ(chimes() - chimesBefore, c.bursts);
  }
}

// Goes through the numbers in rising order without clearing between them, so a back part left over
// from the number before is noticed. Hair 8 has a back and hair 9 has none, so the step from 8 to
// 9 must empty the slot.
TEST_F(SaveFaceViewTest, BackPicturesComeOnlyWithTheItemsThatHaveThem) {
  using Set = void (*)(MivoData*, int);
  using Add = void (*)(SaveFaceView*);
  // One kind of item with a front and a back slot. The lambdas capture nothing and so convert to
  // the plain function pointers Set and Add.
  struct Back {
    const char* slot;
    const char* back;
    // Kept apart from the slot name because the two can differ: the slot "xiezi" takes its files
    // from "3/1/xie".
    const char* prefix;
    Set set;
    Add add;
    // The item numbers that have a second picture, drawn into the back slot.
    std::vector<int> withBack;
  };
  const Back backs[] = {
      {"toufa",
       "toufa_hou",
       "3/1/toufa",
       [](MivoData* d, int n) { d->setTouFa(n); },
       [](SaveFaceView* v) { v->addTouFa(false, nullptr); },
       {3, 4, 5, 6, 7, 8, 10}},
      {"xiezi",
       "xiezi_hou",
       "3/1/xie",
       [](MivoData* d, int n) { d->setXieZi(n); },
       [](SaveFaceView* v) { v->addXieZi(false, nullptr); },
       {1, 3, 7, 8, 10}},
      {"lianyiqun",
       "lianyiqun_hou",
       "3/1/lianyiqun",
       [](MivoData* d, int n) { d->setLianYiQun(n); },
       [](SaveFaceView* v) { v->addLianYiQun(false, nullptr); },
       {3}},
  };
  for (const Back& b : backs) {
    // Starts at 0, where nothing is worn and both slots have to be empty.
    for (int n = 0; n <= 10; ++n) {
      SCOPED_TRACE(std::string(b.slot) + " " + std::to_string(n));
      const bool hasBack = std::find(b.withBack.begin(), b.withBack.end(), n) != b.withBack.end();
      const std::string front = std::string(b.prefix) + std::to_string(n) + ".png";
      const std::string back = std::string(b.prefix) + std::to_string(n) + "_hou.png";
      if (n > 0) picture(front);
      if (hasBack) picture(back);
      b.set(data, n);
      b.add(view);
      EXPECT_EQ(shown(b.slot), n > 0 ? front : "");
      EXPECT_EQ(shown(b.back), hasBack ? back : "");
    }
  }
  // False was passed in all 33 draws (three kinds, numbers 0 to 10), so none of them may leave a
  // burst or a chime.
  EXPECT_EQ(particlesInEffectLayer(), 0);
  EXPECT_EQ(chimes(), 0);
}

// Draws each instrument part twice with sparkles on, and checks the picture, the number of bursts
// and that no sound is played.
TEST_F(SaveFaceViewTest, InstrumentsFillTheirSlotsWithSilentBursts) {
  struct Part {
    const char* slot;
    const char* file;
    void (*add)(SaveFaceView*);
  };
  // The seven numbers differ, so a part that read the number of another would ask for the wrong
  // file. The two strap slots share the last one, qinBeiDai.
  data->setHuaTongTou(2);
  data->setHuaTongBa(3);
  data->setHuaTongWei(4);
  data->setQinTou(5);
  data->setQinTi(6);
  data->setQinBing(7);
  data->setQinBeiDai(1);
  // The mixed case in these names is part of what is expected: shown() looks the texture up under
  // the resolved name.
  const Part parts[] = {
      {"huatongtou", "4/ZB/HuaTongTOU2.png", [](SaveFaceView* v) { v->addHuaTongTou(true); }},
      {"huatongba", "4/ZB/huatongba3.png", [](SaveFaceView* v) { v->addHuaTongBa(true); }},
      {"huatongwei", "4/ZB/HUAtongdiduan4.png", [](SaveFaceView* v) { v->addHuaTongWei(true); }},
      {"qintou", "6/qintou5.png", [](SaveFaceView* v) { v->addQinTou(true); }},
      {"qinti", "6/qinshen6.png", [](SaveFaceView* v) { v->addQinTi(true); }},
      {"qinbing", "6/qinbing7.png", [](SaveFaceView* v) { v->addQinBing(true); }},
      {"qinbeidai", "6/jiandai_qian1.png", [](SaveFaceView* v) { v->addQinBeiDai(true); }},
      {"qinbeidaihou", "6/jiandai_hou1.png", [](SaveFaceView* v) { v->addQinBeiDaiHou(true); }},
  };
  for (const Part& part : parts) {
    SCOPED_TRACE(part.slot);
    picture(part.file);
    part.add(view);
    part.add(view);  // a redraw replaces the picture
    EXPECT_EQ(shown(part.slot), part.file);
  }
  // Eight parts drawn twice make 16 bursts. Garments chime with each burst, while these parts must
  // play no effect of any name.
  EXPECT_EQ(particlesInEffectLayer(), 16);
  EXPECT_EQ(game.audio().count("playEffect"), 0);

  // Number 0 empties the slot even with sparkles asked for, and adds no burst, so the count stays
  // at 16.
  data->setQinTou(0);
  view->addQinTou(true);
  EXPECT_EQ(shown("qintou"), "");
  EXPECT_EQ(particlesInEffectLayer(), 16);
}

// The switch decodes these ahead of the build: they must be exactly what the build draws.
TEST_F(SaveFaceViewTest, TheLooksPicturesAreThoseItsSlotsShow) {
  data->setTouFa(10);  // with a back part
  data->setErHuan(1);
  data->setShangYi(2);
  data->setXiaYi(2);
  data->setXieZi(3);  // with a back part
  // Items at 0 must add no file to the list and no picture to a slot.
  data->setTouShi(0);
  data->setXiangLian(0);
  data->setLianYiQun(0);
  data->setHuaTongTou(2);
  data->setHuaTongBa(3);
  data->setHuaTongWei(0);
  data->setQinTou(0);
  data->setQinTi(6);
  data->setQinBing(7);
  data->setQinBeiDai(1);
  // Five garments give seven files, because hair 10 and shoes 3 each bring a back picture.
  const std::vector<std::string> garments = {
      "3/1/toufa10.png", "3/1/toufa10_hou.png", "3/1/erhuan1.png", "3/1/shangyi2.png",
      "3/1/xiayi2.png",  "3/1/xie3.png",        "3/1/xie3_hou.png"};
  // Five parts are chosen, and the strap counts for two files, front and back, which makes six.
  // The two parts at 0 are absent.
  const std::vector<std::string> instruments = {"4/ZB/HuaTongTOU2.png", "4/ZB/huatongba3.png",
                                                "6/qinshen6.png",       "6/qinbing7.png",
                                                "6/jiandai_qian1.png",  "6/jiandai_hou1.png"};
  // Registers the names before anything is drawn, since shown() knows no others.
  for (const auto* files : {&garments, &instruments})
    for (const std::string& file : *files) picture(file);
  view->addWornGarments();
  view->addHuaTongTou(false);
  view->addHuaTongBa(false);
  view->addHuaTongWei(false);
  view->addQinTou(false);
  view->addQinTi(false);
  view->addQinBing(false);
  view->addQinBeiDai(false);
  view->addQinBeiDaiHou(false);
  std::vector<std::string> drawn;
  // The face slot is left out because it holds the layout's sprite. With a child in it, shown()
  // never answers "", so it would land in the list of drawn pictures.
  for (const char* name : kSlots)
    if (std::string file = shown(name); !file.empty() && std::string(name) != "face")
      drawn.push_back(file);

  std::vector<std::string> look = SaveFaceView::lookPictures(true);
  std::vector<std::string> all = garments;
  all.insert(all.end(), instruments.begin(), instruments.end());
  // Order does not matter here, but a file named twice does: sorted vectors still differ when one
  // of them has a duplicate.
  for (auto* list : {&drawn, &look, &all}) std::sort(list->begin(), list->end());
  EXPECT_EQ(drawn, all);
  EXPECT_EQ(look, all);
  // With false the list must hold the garments alone, although instruments are still chosen in the
  // state.
  std::vector<std::string> worn = SaveFaceView::lookPictures(false);
  std::vector<std::string> expectedWorn = garments;
  std::sort(worn.begin(), worn.end());
  std::sort(expectedWorn.begin(), expectedWorn.end());
  EXPECT_EQ(worn, expectedWorn);
}

// Adds a list icon to the scene as the start of a flight. Given an icon, the add call sends a copy
// across the effect layer and draws the slot when the copy lands.
class IconFlightTest : public SaveFaceViewTest {
 protected:
  // A list icon at window point (600, 200).
  MivoListIconView* icon(const std::string& file) {
    MivoListIconView* item = MivoListIconView::create();
    item->addFile(file);
    item->setPosition(600, 200);
    scene->addChild(item);
    return item;
  }
  // Takes the sprites directly under the effect layer as the copies in flight. Bursts are not
  // sprites and are passed over, so a landing can be checked for one burst and no copy at the same
  // time.
  std::vector<engine::Sprite*> flyingIcons() const {
    std::vector<engine::Sprite*> found;
    for (engine::Node* child : MivoEffectLayer::getInstance()->getChildren()) {
      if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) found.push_back(sprite);
    }
    return found;
  }
};

TEST_F(IconFlightTest, TheIconSpinsTwiceOnItsWayAndTheSlotIsRedrawnOnLanding) {
  picture("3/2/toushi_ui4.png");
  picture("3/1/toushi4.png");
  data->setTouShi(4);
  view->addTouShi(true, icon("3/2/toushi_ui4.png"));
  std::vector<engine::Sprite*> flying = flyingIcons();
  ASSERT_EQ(flying.size(), 1u);
  engine::Sprite* copy = flying[0];
  EXPECT_FLOAT_EQ(copy->getScale(), 720.0f / 680);  // min(720/680, 1280/1024)
  EXPECT_NEAR(copy->getPositionX(), 600, 0.01f);
  EXPECT_NEAR(copy->getPositionY(), 200, 0.01f);
  // Nothing may be drawn before the landing, or the garment would show while its icon is still on
  // the way.
  EXPECT_EQ(shown("toushi"), "");
  // The garment the landing draws is decoded during the flight.
  engine::TextureCache::instance().finishPreloads();
  EXPECT_NE(engine::TextureCache::instance().getTextureForKey("3/1/toushi4.png"), nullptr);

  // Half of the first 0.3 s turn, hence 180 degrees.
  game.advance(0.15f);
  EXPECT_NEAR(copy->getRotation(), 180, 0.5f);
  game.advance(0.15f);  // the first turn ends back at 0
  EXPECT_NEAR(copy->getRotation(), 0, 0.5f);
  EXPECT_NEAR(copy->getPositionX(), 450, 1);  // half way to the slot at (300, 500)
  EXPECT_NEAR(copy->getPositionY(), 350, 1);
  game.advance(0.15f);
  EXPECT_NEAR(copy->getRotation(), 180, 0.5f);
  EXPECT_EQ(shown("toushi"), "");

  // Chosen again while in flight: the landing shows what the game state holds then.
  data->setTouShi(6);
  picture("3/1/toushi6.png");
  // Reaches 0.65 s, past the end at 0.6 s. The copy has left the effect layer by then and the test
  // holds no reference to it, so the pointer must not be used from here on.
  game.advance(0.2f);
  EXPECT_EQ(shown("toushi"), "3/1/toushi6.png");
  EXPECT_TRUE(flyingIcons().empty());
  EXPECT_EQ(particlesInEffectLayer(), 1);
  EXPECT_EQ(chimes(), 1);
}

// The second flight starts at 0.3 s, when the first is half way. They land at 0.6 s and 0.9 s, and
// both draw the number that the state holds at that time.
TEST_F(IconFlightTest, TwoIconsInQuickSuccessionBothLandOnTheLastChoice) {
  picture("3/2/erhuan_ui.png");
  for (int n : {2, 5}) picture("3/1/erhuan" + std::to_string(n) + ".png");
  data->setErHuan(2);
  view->addErHuan(true, icon("3/2/erhuan_ui.png"));
  game.advance(0.3f);
  data->setErHuan(5);
  view->addErHuan(true, icon("3/2/erhuan_ui.png"));
  EXPECT_EQ(flyingIcons().size(), 2u);
  game.advance(0.35f);  // the first one lands
  // The first icon was sent for number 2, but the state already says 5, so its landing draws 5.
  EXPECT_EQ(shown("erhuan"), "3/1/erhuan5.png");
  game.advance(1);  // the second one too, past the chime's throttle
  EXPECT_EQ(shown("erhuan"), "3/1/erhuan5.png");
  // Each landing makes its own burst, even though the second one redraws the same picture.
  EXPECT_EQ(particlesInEffectLayer(), 2);
  EXPECT_TRUE(flyingIcons().empty());
}

// The draw on landing belongs to the flying copy. Taking the copy off the layer half way has to
// cancel the draw, the burst and the chime together.
TEST_F(IconFlightTest, AFlightRemovedWithTheEffectLayersChildrenNeverLands) {
  data->setXiangLian(3);
  view->addXiangLian(true, icon("clear.png"));
  game.advance(0.3f);
  MivoEffectLayer::getInstance()->removeAllChildren();
  // Far beyond the 0.3 s that were left of the flight.
  game.advance(1);
  EXPECT_EQ(slot("xianglian")->getChildrenCount(), 0u);
  EXPECT_EQ(chimes(), 0);
}

// Visible lids mean closed eyes. They are hidden for 2.0 s and shown for 0.1 s, so the blinks fall
// at 2.0 - 2.1 s and 4.1 - 4.2 s. The steps stop on either side of these limits.
TEST_F(SaveFaceViewTest, TheEyesCloseForATenthOfASecondEveryTwoPointOneSeconds) {
  engine::Node* lids = slot("yanpi");
  view->onEye();
  game.advance(1.0f / 60);
  EXPECT_FALSE(lids->isVisible());
  game.advance(1.95f);
  EXPECT_FALSE(lids->isVisible());
  game.advance(0.08f);  // 2.05 s
  EXPECT_TRUE(lids->isVisible());
  game.advance(0.1f);  // 2.15 s: open again
  EXPECT_FALSE(lids->isVisible());
  game.advance(2.0f);  // 4.15 s: the second blink (4.1 - 4.2)
  EXPECT_TRUE(lids->isVisible());
}

// With no capture in the game state the call must leave the container alone and not empty it
// first.
TEST_F(SaveFaceViewTest, WithoutACaptureTheGirlKeepsTheLayoutsFace) {
  view->onAddSaveFace();
  ASSERT_EQ(slot("face")->getChildrenCount(), 1u);
  EXPECT_EQ(dynamic_cast<engine::RenderTexture*>(slot("face")->getChildren()[0]), nullptr);
}

// A makeup screen with its face box: a 440 x 540 orange "face" in a layout root scaled 1.25,
// centred at window (360, 700).
class FaceScreen : public SaveFaceView {
 public:
  static FaceScreen* create() { return createView<FaceScreen>(); }
  void onRun() override {
    engine::Node* ui = engine::Node::create();
    ui->setScale(1.25f);
    // Places the face centre: 85 + 220 * 1.25 = 360 and 362.5 + 270 * 1.25 = 700.
    ui->setPosition(85, 362.5f);
    engine::Image skin(440, 540);
    // One flat colour inside the limits that the orange() check below uses, so the captured face
    // stands out from what lies around it.
    for (int y = 0; y < 540; ++y) {
      for (int x = 0; x < 440; ++x) skin.setPixel(x, y, {250, 120, 60, 255});
    }
    engine::Sprite* face = engine::Sprite::createWithImage(skin);
    face->setName("face");
    face->setPosition(220, 270);
    ui->addChild(face);
    setUINode(ui);
    addChild(ui);
  }
};

// Follows the reference count of two captures. The game state must keep one reference on the
// current capture, and give up the one on the old capture when a new one replaces it.
TEST_F(SaveFaceViewTest, ACaptureReplacedReleasesTheOldOneAndKeepsOneReferenceOnTheNew) {
  FaceScreen* makeup = FaceScreen::create();
  scene->addChild(makeup);
  makeup->onSaveFace();
  // Takes a reference of its own, so that the capture can still be examined after the game state
  // has let it go. The counts below include this one.
  engine::RefPtr<engine::RenderTexture> first(data->getSaveFace());
  ASSERT_NE(first.get(), nullptr);
  EXPECT_EQ(first->getParent(), makeup);
  // The face box on screen: 440 x 540 at scale 1.25, its centre at (360, 700).
  EXPECT_FLOAT_EQ(first->getContentSize().width, 550);
  EXPECT_FLOAT_EQ(first->getContentSize().height, 675);
  // The sprite is as large as the window, with its anchor at the centre of the face box: 360 / 720
  // = 0.5 and 700 / 1280 = 0.546875. So the face, not the middle of the window, lies on the
  // sprite's position.
  EXPECT_FLOAT_EQ(first->getSprite()->getAnchorPoint().x, 360.0f / 720);
  EXPECT_FLOAT_EQ(first->getSprite()->getAnchorPoint().y, 700.0f / 1280);
  EXPECT_EQ(first->getSprite()->getContentSize().width, 720);  // the window's size
  EXPECT_EQ(first->getSprite()->getContentSize().height, 1280);

  makeup->removeFromParent();  // the makeup screen is gone; the kept reference holds it
  game.advance(1.0f / 60);
  EXPECT_EQ(first->referenceCount(), 2u);  // ours and the test's

  FaceScreen* again = FaceScreen::create();
  scene->addChild(again);
  again->onSaveFace();
  EXPECT_NE(data->getSaveFace(), first.get());
  EXPECT_EQ(first->referenceCount(), 1u);  // only the test's is left
  // A plain pointer this time, so it adds nothing to the count. It stays valid because the game
  // state holds the one reference expected below.
  engine::RenderTexture* second = data->getSaveFace();
  again->removeFromParent();
  game.advance(1.0f / 60);
  EXPECT_EQ(second->referenceCount(), 1u);
}

// The capture put into the full figure's 220 x 270 face container, drawn for real.
TEST(SaveFaceCaptureTest, TheCapturedFaceBoxFillsTheFiguresFaceContainerEdgeToEdge) {
  GameHarness game({.headlessRenderer = true});
  engine::Scene* scene = game.runEmptyScene();
  FaceScreen* makeup = FaceScreen::create();
  scene->addChild(makeup);
  game.advance(1.0f / 60);
  makeup->onSaveFace();
  // The makeup face covers window x 85 - 635 and y 362.5 - 1037.5, which includes the figure's
  // container. Left in the scene, it would turn the points outside the container orange as well.
  makeup->removeFromParent();
  GirlView* girl = GirlView::create();
  scene->addChild(girl);
  girl->onAddSaveFace();
  game.advance(1.0f / 60);

  // The container spans window x 190 - 410, y 365 - 635; the frame's top row is y 1280.
  const engine::Image frame = game.captureFrame();
  // Takes window coordinates, which count up from the bottom, and flips them into the rows of the
  // frame: y 500 is row 779. The limits are wide enough for small changes of colour in drawing.
  auto orange = [&](int x, int y) {
    const engine::Color4B pixel = frame.getPixel(x, 1280 - 1 - y);
    return pixel.r > 200 && pixel.g > 80 && pixel.g < 160 && pixel.b < 100;
  };
  // Three heights along the left and right edges. The points lie one or two pixels inside 190 -
  // 410 and just outside it, so a face that is too narrow, too wide or shifted fails.
  for (int y : {367, 500, 633}) {
    SCOPED_TRACE(y);
    EXPECT_TRUE(orange(191, y));
    EXPECT_TRUE(orange(408, y));
    EXPECT_FALSE(orange(188, y));
    EXPECT_FALSE(orange(411, y));
  }
  // The same along the bottom and top edges, at y 365 and 635.
  for (int x : {192, 300, 408}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(orange(x, 366));
    EXPECT_TRUE(orange(x, 633));
    EXPECT_FALSE(orange(x, 363));
    EXPECT_FALSE(orange(x, 636));
  }
}

}  // namespace
