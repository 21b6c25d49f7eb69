// SPDX-License-Identifier: MIT
#include "engine/layout/layout_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/scene/label.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "engine/services/file_utils.h"
#include "engine/support/engine_fixture.h"

namespace engine::layout {
namespace {

// Checks that layout files on disk turn into live scene nodes and timelines. Each test writes its
// JSON, and pictures where it needs them, into a scratch folder that the file lookup is pointed
// at, then loads it by its bare name and inspects the tree. Where faults matter, a log capture
// counts the lines, since a bad file yields an empty node or timeline instead of null. Tests that
// play a timeline first add the tree to the scene, then run the timeline on the root, choose a
// frame and step time.
class LayoutLoaderTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    folder = std::filesystem::path(ENCORE_BINARY_DIR) / "layout_loader_test";
    // Also creates the parent folder, and does not fail when a previous run has left both behind.
    std::filesystem::create_directories(folder / "layouts");
    // The reset has to come before the root and the search path are set, because both are set on
    // the instance in use after it.
    FileUtils::resetInstance();
    FileUtils::instance().setContentRoot(folder.string());
    FileUtils::instance().addSearchPath("layouts");
  }
  void TearDown() override {
    // Drops the instance that points at this test's folder, so the next test does not look files
    // up there.
    FileUtils::resetInstance();
    EngineTest::TearDown();
  }
  // Writes a layout file into the "layouts" search path and returns its name.
  std::string write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before any load. Binary mode keeps the bytes as given.
    std::ofstream(folder / "layouts" / name, std::ios::binary) << text;
    return name;
  }
  // Writes a picture and returns its path.
  std::string picture(const std::string& name, int width, int height) {
    std::string path = (folder / name).string();
    // Only the picture's size matters to these tests, so the pixels are left as the constructor
    // makes them.
    EXPECT_TRUE(Image(width, height).saveToPNG(path));
    return path;
  }

  // Nothing deletes this folder, so files from earlier tests and runs remain in it. Give each test
  // its own file names, and never write "nowhere.csb", which two tests need to be absent.
  std::filesystem::path folder;
};

TEST_F(LayoutLoaderTest, BuildsTheTreeWithNamesTagsAndTransforms) {
  std::string file = write("tree.csb", R"({
    "size": [680, 1024],
    "root": { "name": "top", "anchor": [0.5, 0.5], "size": [1, 1], "position": [5, 6],
      "children": [
        { "name": "front", "z": 2, "tag": 7, "position": [340, 800], "anchor": [0.25, 1],
          "size": [40, 20], "scale": [2, 0.5], "rotation": 30, "opacity": 128,
          "color": [10, 20, 30], "visible": false,
          "children": [ { "name": "leaf", "scale": 3, "flipX": true } ] },
        { "name": "back", "z": -1 },
        { "name": "middle" } ] } })");
  Node* root = load(file);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->getName(), "top");
  EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0)) << "whatever the file says";
  // The root takes the document's size, 680 x 1024, and not its own "size" of 1 x 1. Its position
  // is still read from the file.
  EXPECT_EQ(root->getContentSize(), Size(680, 1024));
  EXPECT_EQ(root->getPosition(), Vec2(5, 6));

  ASSERT_EQ(root->getChildrenCount(), 3u);
  // The file's order is front, back, middle with z of 2, -1 and 0, so sorting by z has to move the
  // first child to the end.
  std::vector<std::string> order;
  for (Node* child : root->getChildren()) order.push_back(child->getName());
  EXPECT_EQ(order, (std::vector<std::string>{"back", "middle", "front"})) << "drawn by z";

  Node* front = root->getChildByName("front");
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(root->getChildByTag(7), front);
  EXPECT_EQ(front->getLocalZOrder(), 2);
  EXPECT_EQ(front->getPosition(), Vec2(340, 800));
  EXPECT_EQ(front->getAnchorPoint(), Vec2(0.25f, 1));
  EXPECT_EQ(front->getContentSize(), Size(40, 20));
  EXPECT_EQ(front->getScaleX(), 2);
  EXPECT_EQ(front->getScaleY(), 0.5f);
  EXPECT_EQ(front->getRotation(), 30);
  EXPECT_EQ(front->getOpacity(), 128);
  EXPECT_EQ(front->getColor(), (Color3B{10, 20, 30}));
  EXPECT_FALSE(front->isVisible());

  Node* leaf = front->getChildByName("leaf");
  ASSERT_NE(leaf, nullptr);
  // A plain node has no picture to mirror, so flipX shows up as a negative x scale: 3 becomes -3,
  // and y is left alone.
  EXPECT_EQ(leaf->getScaleX(), -3) << "flipped";
  EXPECT_EQ(leaf->getScaleY(), 3);
  // Plain nodes default to the bottom-left anchor, no tag, no size, full opacity.
  Node* middle = root->getChildByName("middle");
  EXPECT_EQ(middle->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(middle->getTag(), -1);
  EXPECT_EQ(middle->getContentSize(), Size(0, 0));
  EXPECT_EQ(middle->getOpacity(), 255);
  EXPECT_TRUE(middle->isVisible());
}

TEST_F(LayoutLoaderTest, SpritesTextsAndParticlesGetTheirOwnNodesAndDefaults) {
  // The path is pasted into the JSON below as it is, so it must not contain characters that JSON
  // would need escaped.
  std::string pic = picture("pic.png", 30, 20);
  // The layout names this file without a folder, so it has to be found through the "layouts"
  // search path.
  std::ofstream(folder / "layouts" / "sparks.plist") << R"({ "duration": -1, "maxParticles": 5 })";
  std::string file = write("kinds.csb", R"({ "root": { "children": [
      { "type": "sprite", "name": "pic", "file": ")" +
                                            pic + R"(" },
      { "type": "sprite", "name": "stretched", "file": ")" +
                                            pic + R"(", "size": [60, 10] },
      { "type": "sprite", "name": "blank" },
      { "type": "text", "name": "tip", "text": "Hello", "fontSize": 30, "width": 200,
        "align": "center", "color": [80, 40, 90], "outlineWidth": 2 },
      { "type": "particle", "name": "sparks", "file": "sparks.plist", "position": [3, 4] } ] } })");
  Node* root = load(file);
  auto* sprite = dynamic_cast<Sprite*>(root->getChildByName("pic"));
  ASSERT_NE(sprite, nullptr);
  EXPECT_NE(sprite->getTexture(), nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(30, 20)) << "the picture's size";
  EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
  // A size in the layout wins over the picture's own 30 x 20.
  EXPECT_EQ(root->getChildByName("stretched")->getContentSize(), Size(60, 10));
  auto* blank = dynamic_cast<Sprite*>(root->getChildByName("blank"));
  ASSERT_NE(blank, nullptr);
  // A sprite without a file is still a Sprite, only with no texture, so code that casts it keeps
  // working.
  EXPECT_EQ(blank->getTexture(), nullptr);

  auto* tip = dynamic_cast<Label*>(root->getChildByName("tip"));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->getString(), "Hello");
  EXPECT_EQ(tip->getFontSize(), 30);
  EXPECT_EQ(tip->getAlignment(), TextAlignment::Center);
  // The layout's width becomes the wrapping width. The 0 leaves the height open, and the checks
  // below see it come from the text.
  EXPECT_EQ(tip->getDimensions(), Size(200, 0));
  EXPECT_EQ(tip->getContentSize().width, 200);
  EXPECT_GT(tip->getContentSize().height, 0) << "the height follows the text";
  EXPECT_EQ(tip->getColor(), (Color3B{80, 40, 90}));
  EXPECT_EQ(tip->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(tip->getOutlineWidth(), 2);

  auto* sparks = dynamic_cast<ParticleSystem*>(root->getChildByName("sparks"));
  ASSERT_NE(sparks, nullptr);
  // The 5 appears only in sparks.plist, which proves that the particle file itself was read.
  EXPECT_EQ(sparks->getDescription().maxParticles, 5);
  EXPECT_EQ(sparks->getPosition(), Vec2(3, 4));
}

TEST_F(LayoutLoaderTest, PictureTracksChangeTheSpritesPicture) {
  std::string a = picture("a.png", 10, 10);
  std::string b = picture("b.png", 24, 12);
  std::string file =
      write("frames.csb", R"({ "root": { "children": [
      { "type": "sprite", "name": "pic", "file": ")" +
                              a + R"(" } ] },
    "timeline": { "duration": 12, "tracks": [ { "node": "pic", "property": "file",
      "keys": [ { "frame": 0, "value": ")" +
                              a + R"(" }, { "frame": 6, "value": ")" + b + R"(" } ] } ] } })");
  Node* root = load(file);
  scene->addChild(root);
  // The reference is held here because a timeline that has ended leaves its node, and isDone() is
  // read after that.
  RefPtr<Timeline> timeline(loadTimeline(file));
  EXPECT_EQ(timeline->getDuration(), 12);
  root->runAction(timeline.get());
  // Starting the action does not choose a frame. This call does, and it also shows that frame at
  // once, as the size check before any step relies on.
  timeline->gotoFrameAndPlay(0, false);
  auto* sprite = static_cast<Sprite*>(root->getChildByName("pic"));
  EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
  steps({0.1f});  // frame 6
  EXPECT_EQ(sprite->getContentSize(), Size(24, 12));
  EXPECT_FALSE(timeline->isDone());
  // Another 0.1 s is 6 more frames, reaching the duration of 12; without looping, that ends it.
  steps({0.1f});
  EXPECT_TRUE(timeline->isDone());
}

TEST_F(LayoutLoaderTest, MissingPicturesAndParticleFilesGiveEmptyNodesAndOneLineEach) {
  // A device would never end when read: only regular files are taken.
  std::string file = write("holes.csb", R"({ "root": { "children": [
      { "type": "sprite", "name": "gone", "file": "gone.png" },
      { "type": "sprite", "name": "device", "file": "/dev/zero" },
      { "type": "particle", "name": "pipe", "file": "/dev/zero" } ] },
    "timeline": { "duration": 6, "tracks": [ { "node": "gone", "property": "file",
      "keys": [ { "frame": 0, "value": "also-gone.png" } ] } ] } })");
  // The capture starts before the load, so it sees what the load reports and can also count the
  // timeline's line further down.
  LogCapture log;
  Node* root = load(file);
  EXPECT_EQ(log.lines().size(), 3u);
  // "also-gone.png" contains this text too, so a count of 1 also shows that building the tree has
  // not reported the timeline's picture.
  EXPECT_EQ(log.count("gone.png"), 1);
  EXPECT_EQ(log.count("/dev/zero"), 2);
  auto* device = dynamic_cast<Sprite*>(root->getChildByName("device"));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->getTexture(), nullptr);
  ASSERT_NE(root->getChildByName("pipe"), nullptr);
  // An unreadable particle file leaves a plain node under the same name, unlike a sprite, which
  // keeps its type. A lookup by name works either way.
  EXPECT_EQ(dynamic_cast<ParticleSystem*>(root->getChildByName("pipe")), nullptr);

  scene->addChild(root);
  RefPtr<Timeline> timeline(loadTimeline(file));
  root->runAction(timeline.get());
  timeline->gotoFrameAndPlay(0, true);
  // 0.3 s is 18 frames, three laps of this 6-frame timeline, so the missing picture's key comes
  // round again and again.
  steps(3, 0.1f);
  EXPECT_EQ(log.count("also-gone.png"), 1) << "once, not every frame";
}

// Parsed ahead, a layout builds from what was parsed then, until the next parse ahead; a file
// that could not be parsed ahead is still reported by its load.
TEST_F(LayoutLoaderTest, LayoutsParsedAheadBuildFromTheParsedDocument) {
  const std::string file =
      write("ahead.csb", R"({ "root": { "children": [ { "name": "one" } ] } })");
  const std::string broken = write("ahead_broken.csb", R"({ "root": )");
  // One good file, one with broken JSON and one that does not exist: the bad ones must not stop
  // the good one from being kept.
  parseAhead({file, broken, "nowhere.csb"});
  // Overwriting the file after the parse makes the source visible: "one" can only come from the
  // parsed document, "two" only from the disk.
  write(file, R"({ "root": { "children": [ { "name": "two" } ] } })");
  EXPECT_NE(load(file)->getChildByName("one"), nullptr);
  EXPECT_NE(load(file)->getChildByName("one"), nullptr);  // as often as it is loaded
  {
    // Opened after the parse ahead, so the counts below hold only what the loads themselves
    // report.
    LogCapture log;
    load(broken);
    load("nowhere.csb");
    EXPECT_EQ(log.count("layout: cannot load \"ahead_broken.csb\""), 1);
    EXPECT_EQ(log.count("layout: cannot load \"nowhere.csb\""), 1);
  }
  forgetParsedAhead();
  // With the parsed documents forgotten, the load reads the disk again and finds the second
  // version.
  EXPECT_NE(load(file)->getChildByName("two"), nullptr);
}

TEST_F(LayoutLoaderTest, MissingOrBrokenFilesGiveAnEmptyNodeAndOneLine) {
  std::string missing = "nowhere.csb";
  std::string broken = write("broken.csb", R"({ "root": { "children": [ { "position": 3 } ] } })");
  std::string truncated = write("truncated.csb", R"({ "root": { "chil)");
  // Valid JSON, but more than a layout may have: refused before it is read into memory.
  std::string huge = write("huge.csb", R"({ "root": {} })" + std::string(kMaxLayoutFileBytes, ' '));
  // The four faults are a file that is absent, one with a field of the wrong type, one cut in the
  // middle and one over the size limit. The padding alone is as long as the limit, so the JSON in
  // front of it puts that file over.
  for (const std::string& file : {missing, broken, truncated, huge}) {
    LogCapture log;
    Node* node = load(file);
    // Even on failure the caller gets a node, so it can add the result to a scene without a null
    // check.
    ASSERT_NE(node, nullptr) << file;
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_EQ(node->getAnchorPoint(), Vec2(0, 0));
    ASSERT_EQ(log.lines().size(), 1u) << file;
    EXPECT_EQ(log.count(file), 1) << log.lines()[0];

    LogCapture timelineLog;
    Timeline* timeline = loadTimeline(file);
    ASSERT_NE(timeline, nullptr);
    // The failed timeline is likewise a real object, with a duration of 0, and loading it reports
    // the file with a line of its own.
    EXPECT_EQ(timeline->getDuration(), 0);
    EXPECT_EQ(timelineLog.count(file), 1);
  }
  LogCapture log;
  std::string plain = write("plain.csb", R"({ "root": {} })");
  // This has the same duration as a failed load; only the empty log tells the two apart.
  EXPECT_EQ(loadTimeline(plain)->getDuration(), 0) << "no timeline is no fault";
  EXPECT_TRUE(log.lines().empty());
}

// A screen finds its parts by name; a part its layout lacks is one line naming the file and the
// node's path, once, however often it is looked up. A quiet lookup, or one under a node the code
// added, says nothing; a layout loaded into another names its own file.
TEST_F(LayoutLoaderTest, ANodeTheLayoutLacksIsReportedOnceNamingTheFileAndThePath) {
  const std::string screen = write("screen.csb", R"({ "root": { "children": [
      { "name": "di", "children": [ { "name": "agree" } ] }, { "children": [] } ] } })");
  const std::string row = write("row.csb", R"({ "root": { "children": [ { "name": "slot" } ] } })");
  Node* root = load(screen);
  Node* di = root->getChildByName("di");
  ASSERT_NE(di, nullptr);
  Node* inner = load(row);
  di->addChild(inner);
  // Renaming the inner root after it was loaded does not matter to reports: its parts are named by
  // their path below that root, so the line reads "slot2" and not "row/slot2".
  inner->setName("row");
  LogCapture log;
  EXPECT_NE(di->getChildByName("agree"), nullptr);
  EXPECT_EQ(log.lines().size(), 0u);
  // Three failed lookups of the same name must give a single line.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(di->getChildByName("close"), nullptr);
  // The second child has no name, so the reported path shows "*" in its place.
  EXPECT_EQ(root->getChildren()[1]->getChildByName("x"), nullptr);
  EXPECT_EQ(inner->getChildByName("slot2"), nullptr);
  // This is the quiet lookup: it returns null for a missing node without adding a line.
  EXPECT_EQ(di->findChildByName("spinner"), nullptr);
  Node* added = Node::create();
  di->addChild(added);
  // The parent of this node came from a layout but the node itself did not, so the layout cannot
  // be blamed for what is missing under it.
  EXPECT_EQ(added->getChildByName("ring"), nullptr);
  // The three lines are for "close", "x" and "slot2"; the other lookups either succeeded or were
  // quiet.
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.count("layout: node \"di/close\" not found in \"screen.csb\""), 1);
  EXPECT_EQ(log.count("layout: node \"*/x\" not found in \"screen.csb\""), 1);
  EXPECT_EQ(log.count("layout: node \"slot2\" not found in \"row.csb\""), 1);
}

}  // namespace
}  // namespace engine::layout
