// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the layout-file loader: parse, build the nodes, play the timeline,
// and look nodes up as a screen does, names the file has and names it lacks (each of those a
// log line, and a bounded record of what was reported).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/ref.h"
#include "engine/layout/layout_document.h"
#include "engine/layout/layout_loader.h"
#include "engine/layout/timeline.h"
#include "engine/scene/node.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engine;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  layout::ParseResult result = layout::parseDocument(text);
  if (!result.document) return 0;
  {
    RefPtr<Node> root(layout::build(*result.document));
    if (root) {
      layout::markBuiltFrom(root.get(), "fuzz.csb");
      // Names of the input's own nodes, one level down, and bytes of the input as names.
      for (Node* child : root->getChildren()) {
        for (Node* grandchild : child->getChildren()) {
          child->getChildByName(grandchild->getName());
        }
        child->getChildByName(std::string(text.substr(0, std::min<size_t>(text.size(), 24))));
      }
      root->getChildByName(std::string(text.substr(text.size() / 2)));
    }
    if (root && result.document->timeline) {
      RefPtr<layout::Timeline> timeline(layout::Timeline::create(*result.document->timeline));
      timeline->startWithTarget(root.get());
      timeline->gotoFrameAndPlay(0, result.document->timeline->loop);
      for (float dt : {0.0f, 0.01f, 0.5f, 3.0f}) timeline->step(dt);
      timeline->stop();
    }
  }
  AutoreleasePool::shared().drain();
  return 0;
}
