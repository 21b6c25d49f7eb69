#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Node;
}

// A plain centred panel of labelled buttons, for the few screens and dialogs that are only
// stand-ins until their real content is built. The panel is named "di"; each button is a child
// of it with the given name, a 260 x 90 point box and a text label.
engine::Node* buildStandInPanel(const std::string& title,
                                const std::vector<std::pair<std::string, std::string>>& buttons);
