// SPDX-License-Identifier: MIT
// The wardrobe's pictures as the dress-up screen wears them: every item sits on its part of the
// body, and one contact sheet of the whole wardrobe on the figure is written for looking at
// (<build>/previews/dressup_wardrobe.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/render/image.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/services/settings.h"
#include "game/app/main_layer.h"
#include "game/app/screen_manager.h"
#include "game/state/game_data.h"
#include "game/steps/dressup/dress_up_list.h"
#include "game/steps/dressup/dress_up_view.h"
#include "game/support/game_harness.h"

namespace {

// Where an item may have paint on the 500 x 1000 figure canvas (y down): its part of the body
// (sleeves reach down the arms).
struct Region {
  int left, top, right, bottom;
};

struct Category {
  DRESS_UP_LIST kind;
  const char* slot;
  const char* worn;  // worn picture of item N: worn N ".png"
  Region region;
};

// In the sheet's row order.
const Category kCategories[] = {
    {DRESS_UP_TOUFA, "toufa", "3/1/toufa", {60, 0, 440, 300}},
    {DRESS_UP_TOUSHI, "toushi", "3/1/toushi", {130, 0, 380, 130}},
    {DRESS_UP_ERHUAN, "erhuan", "3/1/erhuan", {140, 185, 360, 250}},
    {DRESS_UP_XIANGLIAN, "xianglian", "3/1/xianglian", {220, 310, 280, 415}},
    {DRESS_UP_SHANGYI, "shangyi", "3/1/shangyi", {120, 310, 380, 580}},
    {DRESS_UP_LIANYIQUN, "lianyiqun", "3/1/lianyiqun", {110, 320, 390, 740}},
    {DRESS_UP_XIAYI, "xiayi", "3/1/xiayi", {120, 480, 380, 880}},
    {DRESS_UP_XIEZI, "xiezi", "3/1/xie", {150, 750, 350, 980}},
};

// The bounding box of the pixels with paint, in canvas coordinates (y down).
Region paintedBox(const engine::Image& image) {
  Region box{image.getWidth(), image.getHeight(), -1, -1};
  const uint8_t* pixels = image.getData();
  for (int y = 0; y < image.getHeight(); ++y) {
    for (int x = 0; x < image.getWidth(); ++x) {
      if (pixels[(y * image.getWidth() + x) * 4 + 3] < 16) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
             std::max(box.bottom, y)};
    }
  }
  return box;
}

void putOnTheBaseLook(DressUpView* view) {
  MivoData* data = MivoData::getInstance();
  data->setXieZi(1);
  data->setTouShi(0);
  data->setErHuan(0);
  data->setXiangLian(0);
  data->setLianYiQun(0);
  data->setShangYi(1);
  data->setXiaYi(1);
  data->setTouFa(9);
  view->addXieZi(false, nullptr);
  view->addTouShi(false, nullptr);
  view->addErHuan(false, nullptr);
  view->addXiangLian(false, nullptr);
  view->addLianYiQun(false, nullptr);
  view->addShangYi(false, nullptr);
  view->addXiaYi(false, nullptr);
  view->addTouFa(false, nullptr);
}

TEST(WardrobeTest, EveryItemSitsOnItsPartOfTheBodyAndTheSheetShowsThemAllWorn) {
  GameHarness game({.headlessRenderer = true});
  engine::Settings::instance().setBool("yinsi_agree", true);
  engine::Settings::instance().setBool("has_pingfen", true);
  game.launch();
  MivoScreenManager::getInstance()->changeScene(SCENE_DRESSUP, false);
  auto* view = dynamic_cast<DressUpView*>(MivoMainLayer::getInstance()->getUINode());
  ASSERT_NE(view, nullptr);
  game.advance(1.0f / 60);

  // One cell of 200 x 400 per item, a row per category.
  constexpr int kCell = 200;
  constexpr int kColumns = 10;
  const int rows = static_cast<int>(std::size(kCategories));
  engine::RefPtr<engine::RenderTexture> sheet(
      engine::RenderTexture::create(kCell * kColumns, 2 * kCell * rows));
  ASSERT_TRUE(sheet);
  sheet->beginWithClear({232, 224, 240, 255});
  sheet->end();
  engine::Node* ui = view->getUINode();
  engine::Node* girl = ui->getChildByName("girl");
  ui->setPosition(0, 0);
  ui->setScale(1);
  girl->setScale(0.4f);

  for (int row = 0; row < rows; ++row) {
    const Category& category = kCategories[row];
    const DressUpCategory* list = dressUpCategory(category.kind);
    ASSERT_NE(list, nullptr);
    for (int item = 1; item <= list->items; ++item) {
      SCOPED_TRACE(std::string(category.worn) + std::to_string(item));
      const std::string worn = category.worn + std::to_string(item) + ".png";
      engine::Image picture;
      ASSERT_TRUE(picture.initWithFile(worn));
      EXPECT_EQ(picture.getWidth(), 500);
      EXPECT_EQ(picture.getHeight(), 1000);
      const Region box = paintedBox(picture);
      EXPECT_GE(box.left, category.region.left);
      EXPECT_GE(box.top, category.region.top);
      EXPECT_LE(box.right, category.region.right);
      EXPECT_LE(box.bottom, category.region.bottom);

      // Icons of one category share one size.
      engine::Image icon;
      ASSERT_TRUE(icon.initWithFile(list->iconFile(item)));
      EXPECT_EQ(icon.getWidth(), 120);
      EXPECT_EQ(icon.getHeight(), 120);

      putOnTheBaseLook(view);
      (MivoData::getInstance()->*list->set)(item);
      (view->*list->wear)(false, nullptr);
      EXPECT_EQ(girl->getChildByName(category.slot)->getChildrenCount(), 1u);
      girl->setPosition(static_cast<float>((item - 1) * kCell),
                        static_cast<float>(2 * kCell * (rows - 1 - row)));
      sheet->begin();
      sheet->drawNode(girl);
      sheet->end();
    }
  }
  const std::filesystem::path dir = std::filesystem::path(ENCORE_BINARY_DIR) / "previews";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(sheet->saveToFile((dir / "dressup_wardrobe.png").string()));
}

}  // namespace
