// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/scene/motion_streak.h"
#include "engine/scene/sprite.h"
#include "game/view/base_view.h"

// What becomes of the lifted node when its floating copy is removed; any other value leaves
// the node's visibility as it is.
enum DROP_NODE_VISIBLE : int {
  DROP_NODE_SHOW = 2,  // shown again, and so are its shadows
  DROP_NODE_HIDE = 3,  // hidden
};

// A view that lifts one of its nodes: the node is hidden and a copy of its picture follows
// the finger on the effect layer (optionally trailing a motion streak); at the end the copy
// flies back to the node and the node shows again.
class MivoDropView : public MivoBaseView {
 public:
  static MivoDropView* create();

  // How a drag ends; here the copy flies back and the lifted node shows again.
  virtual void onDropEndCallBack(engine::Touch* touch);
  // The lifted node (not owned).
  virtual engine::Node* getDropNode() const { return dropNode; }
  virtual void setDropNode(engine::Node* node) { dropNode = node; }
  // The floating copy on the effect layer, null while none floats.
  virtual engine::Sprite* getDropingView() const { return dropingView.get(); }
  virtual void setDropingView(engine::Sprite* view) { dropingView = view; }

  // Lifts the drop node: sets its visibility to `visible` (hiding its shadows when false) and
  // puts a copy under the finger: a sprite of `fileName`, or of the drop node's own picture
  // when the name is empty; `streak` trails a motion streak behind it.
  void onDropBegin(engine::Touch* touch, const std::string& fileName, bool visible, bool streak);
  // Keeps the copy and its streak under the finger.
  void onDropMove(engine::Touch* touch);
  // Ends the drag through onDropEndCallBack, then removes the streak.
  void onDropEnd(engine::Touch* touch);
  // Removes the copy, after a 0.5 s flight back to the drop node when `moveBack`, then treats
  // the drop node as `visible` says and forgets it.
  void onRemoveDropView(DROP_NODE_VISIBLE visible, bool moveBack);

  engine::MotionStreak* getStreak() const { return streak.get(); }
  // Whether `node` is hidden only while its copy flies home; it may be taken again meanwhile.
  bool isFlyingHome(const engine::Node* node) const;

 protected:
  // The shadows of `node`: its siblings named "yingzi" with its tag.
  static std::vector<engine::Node*> getShadowNodes(engine::Node* node);
  // Whether the UINode holds the tool groups (shadows are only handled then).
  bool hasToolGroups() const;

  // The streak and the copy live on the effect layer, which a screen switch empties; holding
  // them keeps the pointers valid however long this view outlives them.
  engine::RefPtr<engine::MotionStreak> streak;
  engine::Node* dropNode = nullptr;
  engine::RefPtr<engine::Sprite> dropingView;

 private:
  // The lifted nodes whose copies are on their way home, one entry a flight.
  std::vector<engine::Node*> homeward;

  void removeStreak();
  void finishDrop(engine::Sprite* copy, engine::Node* node, DROP_NODE_VISIBLE visible);
};
