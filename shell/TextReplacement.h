#pragma once
// Replacing a document's whole text as one undo step that holds the two texts, instead of
// Qt's records of every removed and inserted line.
#include <QString>

class QTextDocument;

namespace tally::shell {

// The document's text becomes text (line breaks '\n' or U+2029) in one undoable step: undo
// gives back the exact text before, redo the new one, and both interleave with the steps
// of typing around them. The document counts as changed.
void ReplaceWholeText(QTextDocument& document, const QString& text);

}  // namespace tally::shell
