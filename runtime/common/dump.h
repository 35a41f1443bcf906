// Display dumps: the node tree, the app state and the open system dialog as one JSON object.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/stage.h"

namespace runtime {

// Where a run's letters, drawn as `shown`, are laid out in its node's coordinates.
using Letters = std::function<ui::Rect(const ui::Text& text, const std::string& shown)>;

// One node and its subtree: name, kind, face, transform, alpha, visibility, text (a field's
// as drawn: bullets while masked), bounds on the stage, its text runs with their boxes and their
// letters' boxes on the stage (without `letters`, a run's box), the mask's box on the stage,
// children (those of the shown face first, then its own).
std::string nodeJson(const ui::Node& node, const Letters& letters = {});
// The kind shown in dumps: the class name, else the content kind.
std::string kindOf(const ui::Node& node);

std::string dumpJson(const ui::Stage& stage, const Letters& letters,
                     const std::vector<std::pair<std::string, std::string>>& appState, const std::string& dialogJson);

}  // namespace runtime
