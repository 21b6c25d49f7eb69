/*
 * Builds a panel as a column of equal rows, the heading in the top row and one button in each row
 * below, in the order given. Each box is placed by its centre in the panel's own space, and the
 * caller receives the panel without a parent.
 */
#include "game/view/stand_in_panel.h"

#include "engine/core/runtime.h"
#include "engine/scene/label.h"
#include "engine/scene/node.h"

namespace {

constexpr engine::Size kButtonSize{260, 90};
constexpr float kRowHeight = 120;

void addText(engine::Node* parent, const std::string& text, float fontSize) {
  engine::Label* label = engine::Label::create(text, "", fontSize);
  // Without a label the box still keeps its size, name and place.
  if (!label) return;
  label->setPosition(parent->getContentSize().width / 2, parent->getContentSize().height / 2);
  parent->addChild(label);
}

}  // namespace

engine::Node* buildStandInPanel(const std::string& title,
                                const std::vector<std::pair<std::string, std::string>>& buttons) {
  const engine::Size win = engine::Runtime::instance().getWinSize();
  engine::Node* panel = engine::Node::create();
  panel->setName("di");
  // One row more than there are buttons, for the heading: two buttons give 120 * 3 = 360.
  const float height = kRowHeight * static_cast<float>(buttons.size() + 1);
  panel->setContentSize({kButtonSize.width, height});
  panel->setAnchorPoint({0.5f, 0.5f});
  panel->setPosition(win.width / 2, win.height / 2);

  engine::Node* heading = engine::Node::create();
  heading->setContentSize(kButtonSize);
  heading->setAnchorPoint({0.5f, 0.5f});
  heading->setPosition(kButtonSize.width / 2, height - kRowHeight / 2);
  addText(heading, title, 40);
  panel->addChild(heading);

  // Centre of the second row from the top: with two buttons 360 - 180 = 180, then 60.
  float y = height - kRowHeight * 1.5f;
  for (const auto& [name, text] : buttons) {
    engine::Node* button = engine::Node::create();
    button->setName(name);
    button->setContentSize(kButtonSize);
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(kButtonSize.width / 2, y);
    addText(button, text, 36);
    panel->addChild(button);
    y -= kRowHeight;
  }
  return panel;
}
