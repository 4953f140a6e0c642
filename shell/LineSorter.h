#pragma once
// Sort selection: the lines of a document in the order of the user's locale comparison.
#include <QString>
#include <vector>

namespace tally::platform {
class TPlainEditor;
}

namespace tally::shell {

// The lines the sort orders: the text between line breaks, none for the empty end after a
// final break, each read whole however long; with word wrap on, every displayed row.
std::vector<QString> SortableLines(const platform::TPlainEditor& editor);

// Orders every line of the editor, whatever is selected, by the locale comparison with
// case ignored (QuicksortOrder), each line followed by a line break. The text is replaced
// in one step, which one undo takes back, and counts as changed; the caret goes to the
// start. A text without lines is left alone.
void SortEditorLines(platform::TPlainEditor& editor);

}  // namespace tally::shell
