// SPDX-License-Identifier: MIT
#include "engine/scene/node.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/action_manager.h"
#include "engine/base/log.h"
#include "engine/core/scheduler.h"
#include "engine/scene/layer.h"
#include "engine/support/engine_fixture.h"

namespace engine {
namespace {

using NodeTest = testing::EngineTest;

// Compares by component with a small tolerance, since sines and cosines in float do not give exact
// edges. Callers set a trace where they loop, because a failure is reported at the lines in here.
void expectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.minX(), expected.minX(), 1e-3);
  EXPECT_NEAR(actual.minY(), expected.minY(), 1e-3);
  EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
  EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

void expectPoint(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3);
  EXPECT_NEAR(actual.y, expected.y, 1e-3);
}

// Each case places a 20 x 40 node with its anchor at (100, 200). For the eighth turn both sides of
// the box become (20 + 40) * 0.7071 = 42.426, and half of that to the left of 100 gives 78.787.
// For "scale then rotate", the node first becomes 40 x 40 and then turns counter-clockwise about
// its corner, so it spans x 60 to 100 and y 200 to 240.
TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
  struct Case {
    const char* what;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    Rect box;
  } cases[] = {
      {"centre anchor", {0.5f, 0.5f}, 1, 1, 0, {90, 180, 20, 40}},
      {"corner anchor", {0, 0}, 1, 1, 0, {100, 200, 20, 40}},
      {"scaled about the anchor", {0.5f, 0.5f}, 2, 0.5f, 0, {80, 190, 40, 20}},
      {"negative scale mirrors", {0, 0}, -1, 1, 0, {80, 200, 20, 40}},
      {"quarter turn swaps the sides", {0.5f, 0.5f}, 1, 1, 90, {80, 190, 40, 20}},
      {"quarter turn about a corner", {0, 0}, 1, 1, 90, {100, 180, 40, 20}},
      {"eighth turn grows the box", {0.5f, 0.5f}, 1, 1, 45, {78.787f, 178.787f, 42.426f, 42.426f}},
      {"scale then rotate", {0, 0}, 2, 1, -90, {60, 200, 40, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Node* node = Node::create();
    node->setContentSize(Size(20, 40));
    node->setPosition(100, 200);
    node->setAnchorPoint(c.anchor);
    node->setScale(c.scaleX, c.scaleY);
    node->setRotation(c.rotation);
    expectRect(node->getBoundingBox(), c.box);
  }
}

TEST_F(NodeTest, PositiveRotationTurnsClockwiseOnScreen) {
  Node* node = Node::create();
  // The anchor must be the origin here, or its offset would be mixed into the turned point.
  EXPECT_EQ(node->getAnchorPoint(), Vec2(0, 0));
  node->setRotation(90);
  // A point to the right of the origin ends up below it (y is up).
  expectPoint(node->getNodeToParentTransform().apply(Vec2(10, 0)), Vec2(0, -10));
}

TEST_F(NodeTest, WorldConversionsThroughNestedTransforms) {
  Node* parent = Node::create();
  parent->setContentSize(Size(100, 100));
  parent->setAnchorPoint(Vec2(0.5f, 0.5f));
  parent->setPosition(200, 300);
  parent->setScale(2);
  parent->setRotation(90);
  Node* child = Node::create();
  child->setContentSize(Size(10, 10));
  child->setAnchorPoint(Vec2(0, 0));
  child->setPosition(50, 60);  // 0, 10 from the parent's anchor (50, 50)
  parent->addChild(child);
  scene->addChild(parent);

  // Child origin: 10 up from the parent's anchor, scaled 2 and turned clockwise -> 20 right.
  expectPoint(child->convertToWorldSpace(Vec2()), Vec2(220, 300));
  expectPoint(child->convertToNodeSpace(Vec2(220, 300)), Vec2());
  // A point away from the origin, sent out and back, also catches scale or rotation that is
  // inverted wrongly, which the origin alone could not show.
  expectPoint(child->convertToNodeSpace(child->convertToWorldSpace(Vec2(3, 7))), Vec2(3, 7));
  // The AR variant measures from the anchor, which is (0, 0) for this child, so both calls must
  // name the same place.
  expectPoint(child->convertToWorldSpaceAR(Vec2()), child->convertToWorldSpace(Vec2(0, 0)));
}

// The hit test the game's views use: a world point converted into the parent's space, tested
// against the child's bounding box there.
TEST_F(NodeTest, HitBoxesOfTransformedChildren) {
  Node* panel = Node::create();
  panel->setContentSize(Size(200, 200));
  panel->setAnchorPoint(Vec2(0.5f, 0.5f));
  panel->setPosition(300, 400);
  panel->setScale(0.5f);  // the panel covers (250, 350)-(350, 450) on screen
  scene->addChild(panel);
  Node* button = Node::create();
  button->setContentSize(Size(40, 20));
  button->setAnchorPoint(Vec2(0.5f, 0.5f));
  button->setPosition(100, 100);  // the panel's centre
  button->setRotation(90);        // stands upright: 20 wide, 40 tall in the panel
  panel->addChild(button);
  // In the panel the upright button covers x 90 to 110 and y 80 to 120, which is x 295 to 305 and
  // y 390 to 410 in the world. The point (304.9, 409.9) becomes (109.8, 119.8) and hits, while
  // (306, 400) becomes (112, 100) and misses. The last two points lie on the outline the button
  // would have without its rotation.
  struct Case {
    Vec2 world;
    bool hit;
  } cases[] = {
      {{300, 400}, true},  {{304.9f, 409.9f}, true}, {{295.1f, 390.1f}, true}, {{306, 400}, false},
      {{300, 411}, false}, {{310, 400}, false},      {{290, 395}, false},
  };
  for (const auto& c : cases) {
    Vec2 inPanel = panel->convertToNodeSpace(c.world);
    EXPECT_EQ(button->getBoundingBox().containsPoint(inPanel), c.hit)
        << c.world.x << ", " << c.world.y;
  }
}

TEST_F(NodeTest, ChildrenInZThenInsertionOrder) {
  Node* parent = Node::create();
  std::vector<Node*> made;
  for (int z : {1, 0, -1, 0, 1}) {
    Node* child = Node::create();
    // The name is the child's index in made, taken before it is pushed, so the strings below read
    // as insertion numbers.
    child->setName(std::to_string(made.size()));
    parent->addChild(child, z);
    made.push_back(child);
  }
  auto names = [&] {
    std::string s;
    for (Node* n : parent->getChildren()) s += n->getName();
    return s;
  };
  // Grouped by z, child 2 is at -1, children 1 and 3 are at 0, and children 0 and 4 are at 1;
  // equals keep the order in which they were added.
  EXPECT_EQ(names(), "21304");
  // Its z was already 0, so setting the same value is not a no-op: child 1 goes after child 3.
  made[1]->setLocalZOrder(0);  // moves behind its equals
  EXPECT_EQ(names(), "23104");
  // Raising child 2 from -1 to 5 takes it from first to last.
  made[2]->setLocalZOrder(5);
  EXPECT_EQ(names(), "31042");
  EXPECT_EQ(parent->getChildByName("4"), made[4]);
  parent->addChild(Node::create(), 0, 77);
  EXPECT_NE(parent->getChildByTag(77), nullptr);
  EXPECT_EQ(parent->getChildByName("missing"), nullptr);
}

TEST_F(NodeTest, OpacityAndColourCascadeFromContainers) {
  Node* container = Node::create();
  Node* child = Node::create();
  Node* grandchild = Node::create();
  container->addChild(child);
  child->addChild(grandchild);
  container->setOpacity(128);
  child->setOpacity(128);
  // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64. The grandchild is fully
  // opaque itself, so it shows the same 64.
  EXPECT_EQ(child->getDisplayedOpacity(), 64);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
  EXPECT_EQ(grandchild->getOpacity(), 255);  // its own value is untouched

  // The switch governs what a node passes down, not what it receives. The child still shows the
  // container's share, while the grandchild sees only its own 255.
  child->setCascadeOpacityEnabled(false);
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
  EXPECT_EQ(child->getDisplayedOpacity(), 64);

  container->setColor(Color3B{255, 0, 128});
  child->setColor(Color3B{128, 255, 255});
  // Channels multiply one by one: red 255 * 128 / 255 = 128, green 0 * 255 / 255 = 0, blue 128 *
  // 255 / 255 = 128. With the container's cascade off, only the child's colour is left.
  EXPECT_EQ(grandchild->getDisplayedColor(), (Color3B{128, 0, 128}));
  container->setCascadeColorEnabled(false);
  EXPECT_EQ(grandchild->getDisplayedColor(), (Color3B{128, 255, 255}));
}

TEST_F(NodeTest, BadTreeOperationsLogOnceAndChangeNothing) {
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->setName("parent");
  child->setName("child");
  parent->addChild(child);
  Node* other = Node::create();

  // The cases share one small tree and run in turn without rebuilding it, so an operation that
  // changed anything would also upset those after it. The overloads with a name or tag are listed
  // separately because they could alter the node before refusing it.
  struct Case {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"null child", [&] { parent->addChild(nullptr); }},
      {"null child with a name", [&] { parent->addChild(nullptr, 0, "x"); }},
      {"child that already has a parent", [&] { other->addChild(child); }},
      {"child that already has a parent, with a name", [&] { other->addChild(child, 0, "x"); }},
      {"node into itself", [&] { parent->addChild(parent); }},
      {"node into itself with a tag", [&] { parent->addChild(parent, 0, 7); }},
      {"ancestor into its subtree", [&] { child->addChild(parent); }},
      {"ancestor into its subtree, with a name", [&] { child->addChild(parent, 0, "x"); }},
      {"remove a node that is not a child", [&] { other->removeChild(child); }},
      {"remove null", [&] { parent->removeChild(nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case keeps one case's log line out of the next one's count.
    LogCapture capture;
    c.run();
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    EXPECT_EQ(parent->getName(), "parent");  // a refused add renames or retags nobody
    EXPECT_EQ(parent->getTag(), Node::kInvalidTag);
    EXPECT_EQ(child->getName(), "child");
  }
  // Removing twice, by either way in: the first removal is silent, the second one line.
  struct Twice {
    const char* what;
    std::function<void(Node*)> remove;
  } twice[] = {
      {"removeFromParent", [](Node* n) { n->removeFromParent(); }},
      {"removeChild", [&](Node* n) { parent->removeChild(n); }},
  };
  for (const auto& t : twice) {
    SCOPED_TRACE(t.what);
    Node* node = Node::create();
    parent->addChild(node);
    LogCapture capture;
    t.remove(node);
    EXPECT_TRUE(capture.lines().empty());
    // The pointer is still valid here: the node is autoreleased and no frame has ended since it
    // was created, so the second removal acts on a live node without a parent.
    t.remove(node);
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
  }
}

// Writes its enter and exit calls to a list owned by the test, which must outlive the node. Each
// line is written before the base method runs, so a parent appears ahead of its children both on
// entering and on exiting.
class Recorder : public Node {
 public:
  static Recorder* create(std::vector<std::string>* log, const std::string& name) {
    // The list and the name are set before init(), and the result of init() is what the setup
    // lambda reports.
    return createAutoreleased<Recorder>([&](Recorder& r) {
      r.log_ = log;
      r.setName(name);
      return r.init();
    });
  }
  void onEnter() override {
    log_->push_back("enter " + getName());
    Node::onEnter();
  }
  void onExit() override {
    log_->push_back("exit " + getName());
    Node::onExit();
    // The hook runs after the base exit has finished, so a test can change the tree at a moment
    // when this node has already stopped running.
    if (onExitHook_) onExitHook_();
  }
  void setOnExitHook(std::function<void()> hook) { onExitHook_ = std::move(hook); }

 private:
  std::vector<std::string>* log_ = nullptr;
  std::function<void()> onExitHook_;
};

// Adding a child to a parent outside the scene starts neither of them. Both enter when the parent
// joins the running scene, and both exit when it leaves, though only the parent is removed by
// name.
TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
  std::vector<std::string> events;
  Recorder* parent = Recorder::create(&events, "p");
  Recorder* child = Recorder::create(&events, "c");
  parent->addChild(child);
  EXPECT_FALSE(child->isRunning());
  scene->addChild(parent);
  EXPECT_TRUE(parent->isRunning());
  EXPECT_TRUE(child->isRunning());
  parent->removeFromParent();
  EXPECT_FALSE(child->isRunning());
  EXPECT_EQ(events, (std::vector<std::string>{"enter p", "enter c", "exit p", "exit c"}));
}

TEST_F(NodeTest, RemovingAllChildrenExitsEachOnceEvenWhenAnExitRemovesASibling) {
  // Children leave last first; while "c" exits it takes "a" out of the tree.
  std::vector<std::string> events;
  Recorder* a = Recorder::create(&events, "a");
  Recorder* b = Recorder::create(&events, "b");
  Recorder* c = Recorder::create(&events, "c");
  scene->addChild(a);
  scene->addChild(b);
  scene->addChild(c);
  // The hook removes a sibling while removeAllChildren() is still working through the children, so
  // that loop must cope with the list shrinking under it.
  c->setOnExitHook([a] { a->removeFromParent(); });
  // Drops the three enter lines so that the comparison sees exits alone.
  events.clear();
  scene->removeAllChildren();
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  // "a" leaves in the middle of the removal, through the hook, and must not be exited a second
  // time when the loop goes on to "b".
  EXPECT_EQ(events, (std::vector<std::string>{"exit c", "exit a", "exit b"}));
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(b->getParent(), nullptr);
}

// A node that reports its destruction.
class Tracked : public Node {
 public:
  // The flag is borrowed and written by the destructor, so it has to outlive the node.
  static Tracked* create(bool* destroyed) {
    return createAutoreleased<Tracked>([&](Tracked& t) {
      t.destroyed_ = destroyed;
      return t.init();
    });
  }
  ~Tracked() override { *destroyed_ = true; }

 private:
  bool* destroyed_ = nullptr;
};

TEST_F(NodeTest, AutoreleaseLifetimes) {
  struct Case {
    const char* what;
    bool addToScene;
    bool removeAfterAdding;
    bool survivesFrame;
  } cases[] = {
      {"created and never added", false, false, false},
      {"added to the scene", true, false, true},
      {"added then removed in the same frame", true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool destroyed = false;
    Tracked* node = Tracked::create(&destroyed);
    if (c.addToScene) scene->addChild(node);
    if (c.removeAfterAdding) node->removeFromParent();
    EXPECT_FALSE(destroyed);  // nothing is freed before the frame ends
    // The end of the step drains the autorelease pool. After that a node lives on only if
    // something else holds it, here the scene.
    Runtime::instance().step(0.016f);
    EXPECT_EQ(destroyed, !c.survivesFrame);
    scene->removeAllChildren();  // free the survivor while `destroyed` still exists
    Runtime::instance().step(0);
    EXPECT_TRUE(destroyed);
  }
}

TEST_F(NodeTest, RemovingItselfFromItsOwnCallbackIsSafe) {
  Node* node = Node::create();
  scene->addChild(node);
  int calls = 0;
  // The callback removes the node that owns its schedule, so the scheduler must tolerate an entry
  // being cancelled while it runs.
  node->schedule(
      [node, &calls](float) {
        ++calls;
        node->removeFromParent();
        // Still alive until the end of the frame.
        EXPECT_EQ(node->getParent(), nullptr);
        EXPECT_FALSE(node->isRunning());
      },
      0.1f, "bye");
  // Five steps of 0.1 s would give five calls if removal left the schedule in place; the expected
  // count is one.
  steps(5, 0.1f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, CleanupStopsActionsAndSchedulesOfTheSubtree) {
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  scene->addChild(parent);
  // Ten seconds is far longer than the 0.5 s stepped before the final removal, so the action
  // cannot end by itself and hide whether it was stopped.
  auto* action = testing::ProbeAction::create(10);
  child->runAction(action);
  int ticks = 0;
  child->schedule([&](float) { ++ticks; }, 0, "tick");
  steps(2, 0.1f);
  EXPECT_EQ(ticks, 2);

  // Both references are needed because steps() drains the pool: without them the removed subtree,
  // and later the stopped action, could be freed while the test still reads them.
  RefPtr<Node> keep(parent);
  RefPtr<testing::ProbeAction> keepAction(action);
  // Without cleanup the subtree is only suspended. The tick count holds at 2 while it is detached
  // and goes to 3 after it is added back and stepped once.
  parent->removeFromParentAndCleanup(false);
  EXPECT_EQ(child->getNumberOfRunningActions(), 1u);  // paused, not stopped
  steps(2, 0.1f);
  EXPECT_EQ(ticks, 2);
  scene->addChild(parent);
  steps(1, 0.1f);
  EXPECT_EQ(ticks, 3);

  // The default removal does clean up, and it reaches the child although only the parent is
  // removed. Adding the parent back therefore revives nothing, and the count stays at 3.
  parent->removeFromParent();
  EXPECT_EQ(action->stops, 1);
  EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
  EXPECT_FALSE(child->isScheduled("tick"));
  scene->addChild(parent);
  steps(2, 0.1f);
  EXPECT_EQ(ticks, 3);
}

TEST_F(NodeTest, PauseStopsActionsAndSchedulesUntilResume) {
  Node* node = Node::create();
  scene->addChild(node);
  // The reference keeps the action readable after it finishes and the node lets go of it.
  RefPtr<testing::ProbeAction> action(testing::ProbeAction::create(1));
  node->runAction(action.get());
  int ticks = 0;
  node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
  steps(3, 0.1f);
  node->pause();
  steps(5, 0.1f);
  node->resume();
  steps(7, 0.1f);
  // Only the 3 steps before the pause and the 7 after it count, 10 in all; counting the 5 paused
  // ones would give 15. Those 10 steps also add up to the action's 1 s, so it ends exactly once.
  EXPECT_EQ(ticks, 10);
  EXPECT_TRUE(action->isDone());
  EXPECT_EQ(action->ends, 1);
}

TEST_F(NodeTest, LayerAndSceneCoverTheWindow) {
  // The window size is set before the layer and scene are created, because both take their size
  // from it without being told.
  Runtime::instance().setWinSize(Size(480, 800));
  Layer* layer = Layer::create();
  EXPECT_EQ(layer->getContentSize(), Size(480, 800));
  expectRect(layer->getBoundingBox(), Rect(0, 0, 480, 800));
  EXPECT_EQ(Scene::create()->getContentSize(), Size(480, 800));
  scene->addChild(layer);
  EXPECT_EQ(layer->getScene(), scene);
}

}  // namespace
}  // namespace engine
