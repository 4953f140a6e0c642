/*
 * Counts words and finds the word at the caret by one rule, InWord, which treats blanks, ASCII
 * punctuation and the Unicode line and paragraph separators as breaks. CountWords counts each step
 * from a break into a word. ValuedRange returns the selection, or else widens the caret's column
 * over word characters in both directions.
 */
#include "document/TextMeasures.h"

#include <QTextBlock>

#include "tally/word_split.h"

namespace tally::shell {

namespace {

// Characters above 127 are parts of words in either encoding: their bytes all are.
bool InWord(QChar c) {
  const char16_t code = c.unicode();
  if (code > 127) return code != QChar::ParagraphSeparator && code != QChar::LineSeparator;
  return code > 32 && !IsAsciiPunctuation(static_cast<unsigned char>(code));
}

}  // namespace

int CountWords(QStringView text) {
  int words = 0;
  bool inWord = false;
  for (QChar c : text) {
    const bool now = InWord(c);
    if (now && !inWord) ++words;
    inWord = now;
  }
  return words;
}

std::pair<int, int> ValuedRange(const QTextCursor& cursor) {
  if (cursor.hasSelection()) return {cursor.selectionStart(), cursor.selectionEnd()};
  const QTextBlock block = cursor.block();
  const QString text = block.text();
  const int column = cursor.position() - block.position();
  // In the line "ab cd" with the caret at column 3, first stays 3 because the character before it
  // is a blank, and last runs to 5, giving "cd". A caret between two blanks gives an empty range.
  int first = column;
  while (first > 0 && InWord(text.at(first - 1))) --first;
  int last = column;
  while (last < text.size() && InWord(text.at(last))) ++last;
  return {block.position() + first, block.position() + last};
}

}  // namespace tally::shell
