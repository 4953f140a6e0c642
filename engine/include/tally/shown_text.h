#pragma once
// Text from outside the program (a rules line, a file or table name, an argument) as a
// message or a line of output quotes it: no quoted text may end the line, forge another,
// or reach a terminal as a control sequence.
#include <string>
#include <string_view>

namespace tally {

// The text as it stands when it is well-formed UTF-8 without a control character (bytes
// 0-31, 127, and U+0080-U+009F); otherwise written with C escapes: "\\" for a backslash,
// "\t", "\n", "\r", and "\xNN" (two lower-case hexadecimal digits) for every byte of any
// other control character and of anything that is not well-formed UTF-8. Every message
// and output line that quotes outside text shows it through this.
std::string ShownText(std::string_view text);

}  // namespace tally
