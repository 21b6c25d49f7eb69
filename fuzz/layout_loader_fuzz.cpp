// Feeds arbitrary bytes to the layout-file parser and samples every track it accepts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/layout/keyframes.h"
#include "engine/layout/layout_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::layout::ParseResult result = engine::layout::parseDocument(text);
  if (!result.document || !result.document->timeline) return 0;
  const engine::layout::TimelineSpec& timeline = *result.document->timeline;
  for (const engine::layout::Track& track : timeline.tracks) {
    for (double frame : {-1.0, 0.0, 0.5, timeline.duration / 2.0, double(timeline.duration)}) {
      engine::layout::sampleTrack(track, frame);
    }
  }
  return 0;
}
