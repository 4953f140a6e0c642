#pragma once
// What the status bar and the values panel measure of an editor's text: words as the
// Search report splits them, and the text a value is shown for.
#include <QStringView>
#include <QTextCursor>
#include <utility>

namespace tally::shell {

// Words of the text: the longest runs of characters that are neither blanks (code 32 and
// below), ASCII punctuation nor line breaks, as Search reads a document's words.
int CountWords(QStringView text);

// The characters [first, second) whose value is shown: the selection, or the word at the
// caret when nothing is selected (empty when the caret touches no word).
std::pair<int, int> ValuedRange(const QTextCursor& cursor);

}  // namespace tally::shell
