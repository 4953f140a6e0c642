#pragma once
// Sort selection: the lines of a document in the order of the user's locale comparison.

namespace tally::platform {
class TPlainEditor;
}

namespace tally::shell {

class Document;

// Orders every line of the document, which editor shows, whatever is selected, by the locale comparison with
// case ignored (QuicksortOrder), each line followed by a line break. A line is the text
// between line breaks, read whole however long; with word wrap on, every displayed row is
// a line. The text is replaced in one step, which one undo takes back, and counts as
// changed; the caret goes to the start. A text without lines is left alone.
void SortEditorLines(Document& document, platform::TPlainEditor& editor);

}  // namespace tally::shell
