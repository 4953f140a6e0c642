#pragma once
// What a table says of itself: its first line when that holds no "=" (a line the rules
// never read as a rule), e.g. "Hebrew standard values (mispar hechrachi): alef 1 to tav 400".
#include <cstddef>
#include <string>
#include <string_view>

namespace tally {

// The description in a rules file's bytes, without its line break; "" when there is none.
std::string TableDescription(std::string_view bytes);

// The most bytes read for a description: a longer first line is no description.
inline constexpr std::size_t kDescriptionLimit = 4096;

// The description of the table file at path, reading at most kDescriptionLimit bytes; ""
// when it has none or cannot be read. Opens without waiting and reads only a regular
// file, as every table read does.
std::string ReadTableDescription(const std::string& path);

}  // namespace tally
