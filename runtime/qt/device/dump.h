// Display dumps: the node tree, the app state and the open system dialog as one JSON object.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/display/stage.h"

namespace runtime {

// One node and its subtree: name, kind, face, transform, alpha, visibility, text (a field's
// as drawn: bullets while masked), bounds on the stage, the mask's box on the stage, children (those of the shown face
// first, then its own).
std::string nodeJson(const ui::Node& node);
// The kind shown in dumps: the class name, else the content kind.
std::string kindOf(const ui::Node& node);

std::string dumpJson(const ui::Stage& stage, const std::vector<std::pair<std::string, std::string>>& appState,
                     const std::string& dialogJson);

}  // namespace runtime
