// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/layout/layout_document.h"
#include "engine/layout/timeline.h"

namespace engine {
class Node;
}

// Loading layout files (docs/layout-format.md) into nodes and timelines.
namespace engine::layout {

// Layout files larger than this are not read: a layout of many megabytes is damaged content,
// and reading it would take memory and seconds of a frame.
constexpr uint64_t kMaxLayoutFileBytes = 4u << 20;

// The node tree of a layout file, autoreleased and never null. The root's anchor is its
// bottom-left corner and its content size the document's size. A missing or broken file gives
// an empty node and one log line naming the file. Every node built carries the file's name, so
// a screen's lookup of a node the file lacks logs a line naming both (Node::getChildByName).
Node* load(const std::string& file);

// Marks every node of the tree under `root` as built from `file` (load does it).
void markBuiltFrom(Node* root, const std::string& file);

// The timeline of a layout file, not yet running; autoreleased and never null. A file without
// a timeline gives one of 0 frames; a missing or broken file the same and one log line.
Timeline* loadTimeline(const std::string& file);

// Parses `files` now, so that their loads until the next call build from the parsed documents
// instead of reading and parsing again (a screen switch parses the next screen's layouts while
// it is covered). Quiet: a missing or broken file is not kept, and its load reports it.
void parseAhead(const std::vector<std::string>& files);
// Drops what was parsed ahead: later loads read their files again.
void forgetParsedAhead();

// The node tree of a parsed description, autoreleased.
Node* build(const Document& document);

// The picture files a layout file's sprites and timeline show, each once, in the order they
// first appear (so they can be decoded before the layout is loaded). Quiet: a missing or broken
// file gives none, and load() reports it when the screen is built.
std::vector<std::string> picturesOf(const std::string& file);

}  // namespace engine::layout
