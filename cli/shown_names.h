#pragma once
// Names that a line of output shows (a table's name comes from a file name, which may
// hold any byte but "/"), so that no name can end a line or forge a field.
#include <string>
#include <string_view>

namespace tally::cli {

// The name as it stands when it holds no control character (bytes 0-31 and 127);
// otherwise written with C escapes: "\\" for a backslash, "\t", "\n", "\r", and "\xNN"
// (two lower-case hexadecimal digits) for any other control byte.
std::string ShownName(std::string_view name);

}  // namespace tally::cli
