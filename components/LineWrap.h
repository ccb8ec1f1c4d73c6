#pragma once

#include <functional>
#include <string>
#include <vector>

namespace veltany::components {

// The box's message as lines at most width wide, as measure says a text's width: greedy at
// spaces and slashes (a path breaks at its folders), a word wider than the line cut between
// whole UTF-8 characters. Never no line: an empty message is one empty line.
std::vector<std::string> WrapLines(const std::string& text, int width,
                                   const std::function<int(const std::string&)>& measure);

}  // namespace veltany::components
