/*
 * Gives each find target a highlight colour from a fixed table of six.
 */
#include "find/HighlightColors.h"

#include <cstddef>
#include <iterator>

namespace tally::shell {

QColor HighlightColor(int target) {
  static const QColor colors[] = {QColor(0xff, 0xe0, 0x66), QColor(0x9f, 0xd3, 0xff),
                                  QColor(0xa8, 0xe6, 0xa1), QColor(0xff, 0xb3, 0xc7),
                                  QColor(0xff, 0xc6, 0x80), QColor(0xd4, 0xb8, 0xff)};
  // Targets past the table take its colours again in turn: target 6 gets the first colour, target
  // 7 the second.
  return colors[static_cast<std::size_t>(target) % std::size(colors)];
}

}  // namespace tally::shell
