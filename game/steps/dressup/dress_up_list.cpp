// SPDX-License-Identifier: MIT
#include "game/steps/dressup/dress_up_list.h"

#include "game/state/game_data.h"
#include "game/steps/portrait/save_face_view.h"

namespace {

// In DRESS_UP_LIST order.
const DressUpCategory kCategories[] = {
    {DRESS_UP_XIEZI, "xiezi", 10, "3/2/xie_ui", 1, &MivoData::setXieZi, &SaveFaceView::addXieZi},
    {DRESS_UP_TOUSHI, "toushi", 10, "3/2/toushi_ui", 0, &MivoData::setTouShi,
     &SaveFaceView::addTouShi},
    {DRESS_UP_ERHUAN, "erhuan", 8, "3/2/erDing_UI", 0, &MivoData::setErHuan,
     &SaveFaceView::addErHuan},
    {DRESS_UP_LIANYIQUN, "lianyiqun", 8, "3/2/lianyiqun_ui", 1, &MivoData::setLianYiQun,
     &SaveFaceView::addLianYiQun},
    {DRESS_UP_XIANGLIAN, "xianglian", 8, "3/2/xianglian_ui", 0, &MivoData::setXiangLian,
     &SaveFaceView::addXiangLian},
    {DRESS_UP_TOUFA, "toufa", 10, "3/2/toufa_ui", 1, &MivoData::setTouFa, &SaveFaceView::addTouFa},
    {DRESS_UP_SHANGYI, "shangyi", 10, "3/2/shangyi_ui", 1, &MivoData::setShangYi,
     &SaveFaceView::addShangYi},
    {DRESS_UP_XIAYI, "xiayi", 10, "3/2/xiayi_ui", 1, &MivoData::setXiaYi, &SaveFaceView::addXiaYi},
};

}  // namespace

// Item 3 of the shoes gives "3/2/xie_ui3.png". The number is not checked against `items`, and the
// clear icon, number 0, does not get its picture from here.
std::string DressUpCategory::iconFile(int item) const {
  return iconPrefix + std::to_string(item) + ".png";
}

// Takes a plain int because an icon hands back its list style as a number. Rows are matched by
// `kind`, not by position, so the lookup does not depend on their order. The result points into
// the static table and must not be deleted.
const DressUpCategory* dressUpCategory(int kind) {
  for (const DressUpCategory& category : kCategories) {
    if (category.kind == kind) return &category;
  }
  // Callers have to test for this before they use the category.
  return nullptr;
}
