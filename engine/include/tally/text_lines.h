#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tally {

// Cuts text at its line breaks: CR LF is one break, a lone CR or LF is one break each
// (so LF CR is two). A break at the very end gives no extra empty line; an empty text
// has no lines. The views point into text.
std::vector<std::string_view> SplitLines(std::string_view text);

// Joins lines with CR LF after every line, the last one included.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

}  // namespace tally
