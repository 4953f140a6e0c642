#pragma once
// Replacing a document's whole text as one undo step that holds the two texts, instead of
// Qt's records of every removed and inserted line.
#include <QString>
#include <functional>

class QTextDocument;

namespace tally::shell {

// The document's text becomes text (line breaks '\n' or U+2029) in one undoable step: undo
// gives back the exact text before, redo the new one, and both interleave with the steps
// of typing around them. The document counts as changed.
void ReplaceWholeText(QTextDocument& document, const QString& text);

// The same, for a caller that holds the document's text as it stands (its raw text, with
// U+2029 between lines), with the new text made by makeText once the old text is out of
// the document: taking out a long text takes a while, and work on other threads towards
// the new one goes on meanwhile. Should makeText throw, the document keeps its text, the
// step changes nothing, and the exception goes on to the caller.
void ReplaceWholeText(QTextDocument& document, const QString& current,
                      const std::function<QString()>& makeText);

}  // namespace tally::shell
