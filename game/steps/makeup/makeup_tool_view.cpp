// SPDX-License-Identifier: MIT
#include "game/steps/makeup/makeup_tool_view.h"

#include "engine/actions/interval_actions.h"
#include "engine/base/log.h"
#include "engine/input/touch.h"
#include "engine/scene/sprite.h"
#include "game/app/node_path.h"
#include "game/app/reader_manager.h"
#include "game/state/game_data.h"
#include "game/steps/makeup/makeup_list_view.h"
#include "game/steps/makeup/makeup_view.h"
#include "game/toolkit/draw_manager.h"

namespace {

// The kind decides how a tool is held and where on its picture it paints. Pencil to Lipstick
// paint; Eye and Box have no canvas and are only tapped.
enum class ToolKind { Pencil, LashBrush, Shadow, Liner, Blush, Lipstick, Eye, Box };

constexpr float kTiltSeconds = 0.3f;
// Where the eyelash brush's and the lipstick's tip is, tilted by 30 degrees, relative to
// half the copy's height.
constexpr float kTiltedTipX = 0.4823479f;
constexpr float kTiltedTipY = 0.8084488f;

// One tool of the panel: what it paints, from which picture, and how it is held.
struct MakeUpTool {
  const char* name;
  ToolKind kind;
  int list;              // the list it opens, MAKE_UP_NONE for none
  const char* facePart;  // the canvas it paints
  const char* canvas;
  // Size handed to the draw manager, larger for the blush; 0 where nothing is painted.
  int radius;
};

// Rows are found by node name, so the names must match the nodes of the panel. The three pencils
// share one canvas, and so do the three lash brushes, so their strokes land on the same picture.
const MakeUpTool kTools[] = {
    {"meimao1", ToolKind::Pencil, MAKE_UP_MEIMAO1, "meimao", "2/1/meimao0.png", 25},
    {"meimao2", ToolKind::Pencil, MAKE_UP_MEIMAO2, "meimao", "2/1/meimao0.png", 25},
    {"meimao3", ToolKind::Pencil, MAKE_UP_MEIMAO3, "meimao", "2/1/meimao0.png", 25},
    {"jiemao1", ToolKind::LashBrush, MAKE_UP_JIEMAO1, "jiemao", "2/1/jiemao0.png", 25},
    {"jiemao2", ToolKind::LashBrush, MAKE_UP_JIEMAO2, "jiemao", "2/1/jiemao0.png", 25},
    {"jiemao3", ToolKind::LashBrush, MAKE_UP_JIEMAO3, "jiemao", "2/1/jiemao0.png", 25},
    {"yanying", ToolKind::Shadow, MAKE_UP_YANYING, "yanying", "2/1/yanying.png", 25},
    {"yanxian", ToolKind::Liner, MAKE_UP_YANXIAN, "yanxian", "2/1/yanxian0.png", 25},
    {"saihong", ToolKind::Blush, MAKE_UP_SAIHONG, "saihong", "2/1/saihong0.png", 40},
    {"kouhong", ToolKind::Lipstick, MAKE_UP_NONE, "kouhong", "2/1/zui11.png", 25},
    {"yanjing", ToolKind::Eye, MAKE_UP_YANJING, nullptr, nullptr, 0},
    {"jiemaohe1", ToolKind::Box, MAKE_UP_JIEMAO1, nullptr, nullptr, 0},
    {"jiemaohe2", ToolKind::Box, MAKE_UP_JIEMAO2, nullptr, nullptr, 0},
    {"jiemaohe3", ToolKind::Box, MAKE_UP_JIEMAO3, nullptr, nullptr, 0},
    {"yanxianhe", ToolKind::Box, MAKE_UP_YANXIAN, nullptr, nullptr, 0},
    {"yanyinghe", ToolKind::Box, MAKE_UP_YANYING, nullptr, nullptr, 0},
    {"saihonghe", ToolKind::Box, MAKE_UP_SAIHONG, nullptr, nullptr, 0},
};

// Null for a null node and for a node whose name has no row, so callers can pass the clicked or
// dragged node unchecked.
const MakeUpTool* toolNamed(const engine::Node* node) {
  if (!node) return nullptr;
  for (const MakeUpTool& tool : kTools) {
    if (node->getName() == tool.name) return &tool;
  }
  return nullptr;
}

// Must be checked before facePart or canvas is used: both are null for the eye tool and the boxes,
// and getFacePart builds a std::string from the name. Rows therefore set both or neither.
bool paints(const MakeUpTool* tool) {
  return tool && tool->canvas;
}

std::string numbered(const char* prefix, int number) {
  return prefix + std::to_string(number) + ".png";
}

// The picture the tool paints with: the colour (and, for pencils and brushes, the shape) chosen.
std::string sourceOf(const MakeUpTool& tool) {
  // Expects a tool that paints, as a name not tested here falls through to the lipstick pictures.
  // For "jiemao2" with style 3 chosen the result is "2/1/jiemao02_3.png".
  const MivoData* data = MivoData::getInstance();
  const std::string name = tool.name;
  if (name == "meimao1") return numbered("2/1/meimao01_", data->getMeiMao1());
  if (name == "meimao2") return numbered("2/1/meimao02_", data->getMeiMao2());
  if (name == "meimao3") return numbered("2/1/meimao03_", data->getMeiMao3());
  if (name == "jiemao1") return numbered("2/1/jiemao01_", data->getJieMao1());
  if (name == "jiemao2") return numbered("2/1/jiemao02_", data->getJieMao2());
  if (name == "jiemao3") return numbered("2/1/jiemao03_", data->getJieMao3());
  if (name == "yanying") return numbered("2/1/yanying", data->getYanYing());
  if (name == "yanxian") return numbered("2/1/yanxian", data->getYanXian());
  if (name == "saihong") return numbered("2/1/saihong", data->getSaiHong());
  return numbered("2/1/zui", data->getKouHong());
}

// Works only while the panel is a direct child of the makeup view; under another parent it gives
// null and the callers skip the list and the canvas.
MakeUpView* makeUpViewOf(const engine::Node* panel) {
  return dynamic_cast<MakeUpView*>(panel->getParent());
}

}  // namespace

MakeUpToolView* MakeUpToolView::create() {
  return createView<MakeUpToolView>();
}

void MakeUpToolView::onRun() {
  engine::Node* ui = MivoReaderManager::getNodeFromStudio680_1024(
      "makeup_ui.csb", ALIGN_CENTER_BOTTOM, SCALE_FULL_X);
  setUINode(ui);
  addChild(ui);
  setMaxPage(6);
  onInitPage(false);
  onDecodeHeZiState(nullptr);
  // The tips come after setUINode, because showTip looks them up below the UI node.
  onAddJieMao("jiemao1");
  onAddJieMao("jiemao2");
  onAddJieMao("jiemao3");
  onAddYanYing();
  onAddYanXian();
  onAddSaiHong();
}

void MakeUpToolView::onToolClick(engine::Touch*) {
  const MakeUpTool* tool = toolNamed(getClickNode());
  onInitTool();
  if (!tool) return;
  if (tool->kind == ToolKind::Pencil || tool->kind == ToolKind::LashBrush) {
    onToolClickMove();
  } else {
    onToolClickJump();
  }
  // A tapped box opens (its colours show) and the others close; any other tool closes them.
  engine::Node* pressed = getClickNode();
  engine::Node* group = pressed ? pressed->getParent() : nullptr;
  const bool box = tool->kind == ToolKind::Box && group;
  // A box has a sibling named after it with "_guan" added, such as "yanxianhe_guan" for
  // "yanxianhe". Null leaves every box closed.
  onDecodeHeZiState(box ? group->getChildByName(std::string(tool->name) + "_guan") : nullptr);
  // A tool without a list, the lipstick, leaves the shown list as it is; MAKE_UP_NONE is not
  // passed on here, which would slide it out.
  if (tool->list != MAKE_UP_NONE) {
    if (MakeUpView* view = makeUpViewOf(this)) view->onAddList(tool->list);
  }
}

// Turns away the eye tool, the boxes and unlisted nodes before anything has changed. For a
// painting tool it opens the list, starts the carried copy and then the stroke, which
// onToolDropMoved continues and onToolDropEnded closes.
bool MakeUpToolView::onToolDropBegan(engine::Touch* touch) {
  engine::Node* pressed = getClickNode();
  const MakeUpTool* tool = toolNamed(pressed);
  if (!paints(tool)) return false;
  MakeUpView* view = makeUpViewOf(this);
  // The lipsticks share the name "kouhong" and are told apart by their tag, the colour number. It
  // must be stored before sourceOf reads it for this stroke.
  if (tool->kind == ToolKind::Lipstick) MivoData::getInstance()->setKouHong(pressed->getTag());
  if (tool->list != MAKE_UP_NONE && view) view->onAddList(tool->list);

  onInitTool();
  setDropNode(pressed);
  onDropBegin(touch, "", false, false);
  engine::Sprite* copy = getDropingView();
  if (copy) {
    // The angles the copy ends at, -90, -30 or 0, are those onToolDropMoved assumes when it works
    // out the painting point. Change them together.
    switch (tool->kind) {
      case ToolKind::Pencil:
        copy->runAction(engine::RotateTo::create(kTiltSeconds, -90));
        break;
      case ToolKind::LashBrush:
      case ToolKind::Lipstick:
        copy->runAction(engine::RotateTo::create(kTiltSeconds, -30));
        break;
      case ToolKind::Liner:
        copy->setRotation(70);
        copy->runAction(engine::RotateTo::create(kTiltSeconds, 0));
        break;
      default:
        // Only the eyeshadow and blush brushes get here, as paints() has turned away the eye tool
        // and the boxes.
        copy->setRotation(50);
        copy->runAction(engine::RotateTo::create(kTiltSeconds, 0));
        break;
    }
    std::string tip;
    if (tool->kind == ToolKind::LashBrush) tip = getJieMaoTou(tool->name);
    if (tool->kind == ToolKind::Shadow) tip = getYanYingTou();
    if (tool->kind == ToolKind::Liner) tip = getYanXianTou();
    if (tool->kind == ToolKind::Blush) tip = getSaiHongTou();
    // Only the brushes that show a tip have one.
    engine::Node* tou = tip.empty() ? nullptr : pressed->getChildByName("tou");
    if (!tip.empty() && tou) {
      engine::Sprite* tipSprite = engine::Sprite::create(tip);
      tipSprite->setPosition(tou->getPosition());
      // As a child of the copy, the tip turns and moves with it.
      copy->addChild(tipSprite);
    }
  }

  auto* canvas = dynamic_cast<engine::Sprite*>(view ? view->getFacePart(tool->facePart) : nullptr);
  MivoDrawManager* painter = MivoDrawManager::getInstance();
  // Without a canvas the tool can still be carried about; it just leaves no paint.
  if (canvas && painter) {
    painter->onAddDrawImage(canvas, tool->canvas, sourceOf(*tool), DRAW_COPY, tool->radius, true);
    painter->onDrawBegan(touch->getLocation());
  }
  return true;
}

void MakeUpToolView::onToolDropMoved(engine::Touch* touch) {
  engine::Sprite* copy = getDropingView();
  const MakeUpTool* tool = toolNamed(getDropNode());
  if (copy && paints(tool)) {
    const engine::Size size = copy->getContentSize();
    const float w = size.width * copy->getScaleX();
    const float h = size.height * copy->getScaleY();
    const engine::Vec2 at = touch->getLocation();
    engine::Vec2 tip;
    // Example: a copy 40 wide and 200 high, finger at (300, 400), paints at (200, 420) as a
    // pencil, at about (252, 481) as a lash brush or lipstick, and at (280, 500) as any other
    // tool.
    switch (tool->kind) {
      case ToolKind::Pencil:
        tip = {at.x - 0.5f * h, at.y + 0.5f * w};
        break;
      case ToolKind::LashBrush:
      case ToolKind::Lipstick:
        tip = {at.x - 0.5f * h * kTiltedTipX, at.y + 0.5f * h * kTiltedTipY};
        break;
      default:
        tip = {at.x - 0.5f * w, at.y + 0.5f * h};
        break;
    }
    if (MivoDrawManager* painter = MivoDrawManager::getInstance()) painter->onDrawMoved(tip);
    MakeUpView* view = makeUpViewOf(this);
    // The brushing sound needs the tip, not the finger, to be over the tool's own canvas.
    if (view && getIsClickNode(view->getFacePart(tool->facePart), tip)) onPlayEffect("shua.mp3");
  }
  onDropMove(touch);
}

void MakeUpToolView::onToolDropEnded(engine::Touch* touch) {
  // The stroke is closed while the dragged node can still be asked for; onDropEnd comes last.
  if (paints(toolNamed(getDropNode()))) {
    if (MivoDrawManager* painter = MivoDrawManager::getInstance()) painter->onDrawEnd();
  }
  onDropEnd(touch);
}

void MakeUpToolView::onDropEndCallBack(engine::Touch*) {
  onRemoveDropView(DROP_NODE_SHOW, true);
}

void MakeUpToolView::onDecodePage() {
  onInitTool();
  // MAKE_UP_NONE slides out the list of the tool last handled, so that it doesn't stay beside
  // another page's tools.
  if (MakeUpView* view = makeUpViewOf(this)) view->onAddList(MAKE_UP_NONE);
  onDecodeHeZiState(nullptr);
}

namespace {

// Replaces what the brush's tip shows.
void showTip(engine::Node* ui, const std::string& brush, const std::string& picture) {
  // The path starts at the panel's "tool" node: for brush "tool3/jiemao1" it is
  // "tool/tool3/jiemao1/tou".
  engine::Node* tou = findNodeByPath(ui, "tool/" + brush + "/tou");
  if (!tou) {
    engine::log("makeup: no tip \"tool/%s/tou\" in the panel", brush.c_str());
    return;
  }
  // The old picture goes first, or the tips would pile up with each new choice.
  tou->removeAllChildren();
  tou->addChild(engine::Sprite::create(picture));
}

}  // namespace

void MakeUpToolView::onAddJieMao(const std::string& name) {
  showTip(getUINode(), "tool3/" + name, getJieMaoTou(name));
}

void MakeUpToolView::onAddYanYing() {
  showTip(getUINode(), "tool4/yanying", getYanYingTou());
}

void MakeUpToolView::onAddYanXian() {
  showTip(getUINode(), "tool2/yanxian", getYanXianTou());
}

void MakeUpToolView::onAddSaiHong() {
  showTip(getUINode(), "tool4/saihong", getSaiHongTou());
}

// Style 2 of "jiemao1" gives "2/3/yanjiemao1_Y2.png". Any other name than the three brushes gives
// an empty string, which onToolDropBegan reads as no tip.
std::string MakeUpToolView::getJieMaoTou(const std::string& name) {
  const MivoData* data = MivoData::getInstance();
  if (name == "jiemao1") return numbered("2/3/yanjiemao1_Y", data->getJieMao1());
  if (name == "jiemao2") return numbered("2/3/yanjiemao2_y", data->getJieMao2());
  if (name == "jiemao3") return numbered("2/3/yanjiemao3_y", data->getJieMao3());
  return "";
}

std::string MakeUpToolView::getYanYingTou() {
  return numbered("2/3/yy_y", MivoData::getInstance()->getYanYing());
}

std::string MakeUpToolView::getYanXianTou() {
  return numbered("2/3/YX_Y", MivoData::getInstance()->getYanXian());
}

std::string MakeUpToolView::getSaiHongTou() {
  return numbered("2/3/sh_y", MivoData::getInstance()->getSaiHong());
}

std::vector<std::string> MakeUpToolView::tipPictures() {
  // Built by the same functions that showTip's callers use, so the names decoded ahead are the
  // ones drawn later. A new tip belongs in this list too.
  return {getJieMaoTou("jiemao1"), getJieMaoTou("jiemao2"), getJieMaoTou("jiemao3"),
          getYanYingTou(),         getYanXianTou(),         getSaiHongTou()};
}
