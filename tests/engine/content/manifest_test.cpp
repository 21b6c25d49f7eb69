// SPDX-License-Identifier: MIT
// The generated content tree against assets/manifest.json: every name an issue has delivered
// exists where the game's search paths find it, is a well-formed file of its kind, and every
// delivered layout has the nodes the game looks up in it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "engine/base/log.h"
#include "engine/layout/layout_document.h"
#include "engine/layout/layout_loader.h"
#include "engine/scene/node.h"
#include "engine/scene/particle_description.h"
#include "engine/services/file_utils.h"
#include "engine/support/engine_fixture.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks the generated content tree against the manifest in two ways. The ContentManifest tests
// read files directly: resolve finds a delivered name, formatProblem and pngSize inspect its
// bytes, and hasNodePath looks up the nodes a layout must contain. The DeliveredContentInTheEngine
// tests then load the same layouts and particles through FileUtils and the engine's own parsers.
// Content problems are mostly gathered into one message, so a single run reports them together.
// Both paths depend on macros that the build has to define.
const fs::path kContent = ENCORE_CONTENT_DIR;
const fs::path kManifest = fs::path(ENCORE_SOURCE_DIR) / "assets" / "manifest.json";

// A file that cannot be opened gives an empty string, which formatProblem then reports as empty.
// Binary mode keeps the bytes unchanged for the signature checks.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The game looks a name up in the content root, then in these folders, in this order.
std::optional<fs::path> resolve(const std::string& name) {
  // The empty folder stands for the content root itself. The order decides which file wins when a
  // name exists in several folders, so it has to match the search paths added in SetUp below.
  for (const char* folder : {"", "common", "sound", "particle"}) {
    fs::path candidate = kContent / folder / name;
    if (fs::is_regular_file(candidate)) {
      return candidate;
    }
  }
  return std::nullopt;
}

bool endsWith(const std::string& text, const std::string& suffix) {
  // The length test comes first because the subtraction would wrap round for a text shorter than
  // the suffix.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Empty when the bytes are a plausible file of the kind the name's extension says.
std::string formatProblem(const std::string& name, const std::string& bytes) {
  if (bytes.empty()) {
    return "empty";
  }
  // Reads as zero past the end, so a one-byte file fails the check instead of being read out of
  // bounds.
  const auto byte = [&](size_t i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : 0; };
  if (endsWith(name, ".png")) {
    return bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 ? "" : "not a PNG";
  }
  if (endsWith(name, ".mp3")) {
    // An MP3 frame starts with eleven set bits: 0xFF and the top three bits of the next byte, as
    // in 0xFB & 0xE0 = 0xE0. Files may also open with an ID3 tag instead.
    const bool frameSync = byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0;
    return frameSync || bytes.compare(0, 3, "ID3") == 0 ? "" : "not an MP3";
  }
  // Layouts and particle files are JSON in this content tree, whatever their extensions suggest.
  if (endsWith(name, ".csb") || endsWith(name, ".plist")) {
    rapidjson::Document doc;
    doc.Parse(bytes.c_str(), bytes.size());
    return !doc.HasParseError() && doc.IsObject() ? "" : "not a JSON object";
  }
  // Other extensions only have to be non-empty.
  return "";
}

std::optional<std::array<uint32_t, 2>> pngSize(const std::string& bytes) {
  // A PNG has an 8-byte signature, then 8 bytes of chunk length and type, then width and height of
  // 4 bytes each, 24 in all. The signature itself is left to formatProblem.
  if (bytes.size() < 24) {
    return std::nullopt;
  }
  const auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) {
      // The cast stops bytes of 0x80 and above from being sign-extended into the higher bits.
      // Bytes 00 00 02 A8 give 680.
      v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    }
    return v;
  };
  return std::array<uint32_t, 2>{be32(16), be32(20)};
}

bool matchesStep(const engine::layout::NodeDescription& node, const std::string& step) {
  if (step.starts_with("#")) {
    // The text after # has to start with a number, since std::stoi throws otherwise.
    return node.tag == std::stoi(step.substr(1));
  }
  return node.name == step;
}

// Finds a node below `node` (depth first) matching one path step: a name, or "#N" for tag N.
const engine::layout::NodeDescription* findBelow(const engine::layout::NodeDescription& node,
                                                 const std::string& step) {
  // A child is tested before its own descendants, and those before the next sibling. The starting
  // node itself is never a match.
  for (const auto& child : node.children) {
    if (matchesStep(child, step)) {
      return &child;
    }
    if (const engine::layout::NodeDescription* deeper = findBelow(child, step)) {
      return deeper;
    }
  }
  return nullptr;
}

// "a/b": a node b anywhere below a node a anywhere below the root.
bool hasNodePath(const engine::layout::NodeDescription& root, const std::string& path) {
  const engine::layout::NodeDescription* at = &root;
  std::istringstream steps(path);
  for (std::string step; std::getline(steps, step, '/');) {
    // Each step searches below the node the previous step found, so a path only leads downwards
    // and may skip levels in between.
    at = findBelow(*at, step);
    if (at == nullptr) {
      return false;
    }
  }
  return true;
}

// Gathers the pictures of the node and its whole subtree, keeping duplicates.
void collectFiles(const engine::layout::NodeDescription& node, std::vector<std::string>& files) {
  if (!node.file.empty()) {
    files.push_back(node.file);
  }
  for (const auto& child : node.children) {
    collectFiles(child, files);
  }
}

// An entry is delivered once it names its issue by number, or "ahead" for a part built before
// its issue; "later" marks content still to come.
bool isDelivered(const rapidjson::Value& entry) {
  // An entry has to have an issue member, because RapidJSON asserts when a missing one is indexed.
  const rapidjson::Value& issue = entry["issue"];
  // 12 and "ahead" count as delivered, while "later" or any other string does not.
  return issue.IsInt() || (issue.IsString() && std::string(issue.GetString()) == "ahead");
}

class ContentManifest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so its tests share one parsed manifest and must not change it.
  // Parse errors are not reported here but asserted in the first test.
  static void SetUpTestSuite() {
    text_ = readFile(kManifest);
    manifest_.Parse(text_.c_str(), text_.size());
  }

  static bool delivered(const rapidjson::Value& entry) { return isDelivered(entry); }

  static std::string text_;
  static rapidjson::Document manifest_;
};

std::string ContentManifest::text_;
rapidjson::Document ContentManifest::manifest_;

TEST_F(ContentManifest, DeliveredNamesResolveToWellFormedFiles) {
  // Asserted rather than expected, since indexing a document that failed to parse would be
  // meaningless.
  ASSERT_FALSE(manifest_.HasParseError()) << kManifest;
  ASSERT_TRUE(manifest_.HasMember("entries"));
  std::ostringstream problems;
  size_t checked = 0;
  for (const auto& entry : manifest_["entries"].GetArray()) {
    if (!delivered(entry)) {
      continue;
    }
    ++checked;
    const std::string name = entry["name"].GetString();
    const fs::path expected = kContent / entry["path"].GetString();
    const std::optional<fs::path> found = resolve(name);
    if (!found) {
      problems << "\n  missing: " << name << " (expected at " << expected << ")";
      continue;
    }
    // Catches a file hidden by one of the same name in an earlier folder. Canonical forms make
    // differently spelled paths to one file compare equal.
    if (fs::weakly_canonical(*found) != fs::weakly_canonical(expected)) {
      problems << "\n  " << name << " resolves to " << *found << ", not " << expected;
    }
    const std::string bytes = readFile(*found);
    if (std::string problem = formatProblem(name, bytes); !problem.empty()) {
      problems << "\n  " << name << ": " << problem;
    }
    if (entry.HasMember("size")) {
      // A missing size means that the file was too short to hold one, and it is reported like a
      // wrong size.
      const auto size = pngSize(bytes);
      const uint32_t w = entry["size"][0].GetUint();
      const uint32_t h = entry["size"][1].GetUint();
      if (!size || (*size)[0] != w || (*size)[1] != h) {
        problems << "\n  " << name << ": expected " << w << " x " << h;
      }
    }
  }
  // Without this, a manifest with no delivered entries would pass without checking anything.
  EXPECT_GT(checked, 0u);
  EXPECT_TRUE(problems.str().empty()) << "content problems:" << problems.str();
}

TEST_F(ContentManifest, DeliveredLayoutsHaveTheirNodesAndPictures) {
  ASSERT_TRUE(manifest_.HasMember("layouts"));
  std::ostringstream problems;
  for (const auto& layout : manifest_["layouts"].GetObject()) {
    const std::string name = layout.name.GetString();
    const std::optional<fs::path> found = resolve(name);
    if (!found) {
      problems << "\n  missing layout " << name;
      continue;
    }
    const engine::layout::ParseResult parsed = engine::layout::parseDocument(readFile(*found));
    if (!parsed.document) {
      problems << "\n  " << name << ": " << parsed.error;
      continue;
    }
    const engine::layout::Document& doc = *parsed.document;
    // Each value in layouts is a list of node paths in the form hasNodePath takes.
    for (const auto& path : layout.value.GetArray()) {
      if (!hasNodePath(doc.root, path.GetString())) {
        problems << "\n  " << name << ": no node " << path.GetString();
      }
    }
    std::vector<std::string> files;
    collectFiles(doc.root, files);
    if (doc.timeline) {
      for (const auto& track : doc.timeline->tracks) {
        for (const auto& key : track.keys) {
          // A key's value is a variant; only the string alternative names a file, and get_if gives
          // null for the others. A picture shown only during an animation would be missed by
          // looking at the nodes alone.
          if (const auto* file = std::get_if<std::string>(&key.value)) {
            files.push_back(*file);
          }
        }
      }
    }
    for (const std::string& file : files) {
      if (!resolve(file)) {
        problems << "\n  " << name << " uses missing " << file;
      }
    }
  }
  EXPECT_TRUE(problems.str().empty()) << "layout problems:" << problems.str();
}

// The engine itself, with the game's search paths, loads what was delivered without a complaint.
class DeliveredContentInTheEngine : public engine::testing::EngineTest {
 protected:
  // The base set-up runs first, and then the shared FileUtils is replaced so that no earlier root
  // or search path remains. TearDown undoes this in reverse, so later tests do not see the real
  // content.
  void SetUp() override {
    EngineTest::SetUp();
    engine::FileUtils::resetInstance();
    auto& files = engine::FileUtils::instance();
    files.setContentRoot(kContent.string());
    // The same folders in the same order as in resolve, with the content root covering its empty
    // entry.
    for (const char* folder : {"common", "sound", "particle"}) {
      files.addSearchPath(folder);
    }
    const std::string text = readFile(kManifest);
    manifest.Parse(text.c_str(), text.size());
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a parsed
    // manifest.
    ASSERT_FALSE(manifest.HasParseError());
  }
  void TearDown() override {
    engine::FileUtils::resetInstance();
    EngineTest::TearDown();
  }

  std::vector<std::string> deliveredNamesEndingWith(const std::string& suffix) const {
    std::vector<std::string> names;
    for (const auto& entry : manifest["entries"].GetArray()) {
      // Uses the same delivery rule as ContentManifest, so content still to come is not loaded.
      if (isDelivered(entry) && endsWith(entry["name"].GetString(), suffix)) {
        names.emplace_back(entry["name"].GetString());
      }
    }
    return names;
  }

  rapidjson::Document manifest;
};

TEST_F(DeliveredContentInTheEngine, LayoutsLoadWithoutALogLine) {
  const std::vector<std::string> layouts = deliveredNamesEndingWith(".csb");
  // An empty list would let the loop below pass without loading anything.
  ASSERT_FALSE(layouts.empty());
  for (const std::string& name : layouts) {
    const std::string path = engine::FileUtils::instance().fullPathForFilename(name);
    ASSERT_FALSE(path.empty()) << name;
    // Created anew for each layout, after the path lookup, so a captured line belongs to loading
    // this one layout.
    engine::LogCapture log;
    engine::Node* root = engine::layout::load(path);
    // The result is ignored; what matters is whether reading the timeline logs a complaint.
    engine::layout::loadTimeline(path);
    ASSERT_NE(root, nullptr) << name;
    EXPECT_GT(root->getChildrenCount(), 0u) << name;
    // The message is only built when the expectation fails, and then there is at least one line
    // for front() to return.
    EXPECT_TRUE(log.lines().empty()) << name << ": " << log.lines().front();
  }
}

TEST_F(DeliveredContentInTheEngine, ParticleFilesParseAndFindTheirTextures) {
  const std::vector<std::string> particles = deliveredNamesEndingWith(".plist");
  ASSERT_FALSE(particles.empty());
  for (const std::string& name : particles) {
    engine::ParticleDescription description;
    EXPECT_TRUE(description.parse(engine::FileUtils::instance().getStringFromFile(name))) << name;
    // The texture name from the particle file has to be found through the search paths, just as
    // the game would look it up.
    EXPECT_TRUE(engine::FileUtils::instance().isFileExist(description.texture))
        << name << " uses " << description.texture;
    EXPECT_GT(description.maxParticles, 0) << name;
  }
}

// Tests hasNodePath itself on a small layout, so that the layout check above can be relied on.
TEST_F(ContentManifest, NodePathsMatchNamesTagsAndNesting) {
  const engine::layout::ParseResult parsed =
      engine::layout::parseDocument(R"({"version": 1, "size": [680, 1024],
      "root": {"children": [
        {"name": "di", "children": [{"name": "box", "children": [{"name": "agree", "tag": 2}]}]},
        {"name": "agree2"}]}})");
  ASSERT_TRUE(parsed.document) << parsed.error;
  struct Case {
    const char* path;
    bool found;
  };
  // "di/agree" matches although box lies between the two. "agree2/agree" fails because agree is
  // not below agree2, and "box/di" because a path cannot lead upwards.
  for (const Case& c :
       {Case{"di", true}, Case{"di/agree", true}, Case{"agree", true}, Case{"di/#2", true},
        Case{"agree2/agree", false}, Case{"di/#3", false}, Case{"box/di", false}}) {
    EXPECT_EQ(hasNodePath(parsed.document->root, c.path), c.found) << c.path;
  }
}

}  // namespace
