// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the layout-file loader: parse, build the nodes, play the timeline.
#include <cstddef>
#include <cstdint>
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
