#pragma once
// How a value stands in a cell of the panel, the status bar or the margin.
#include <QString>
#include <cstdint>

#include "tally/error.h"

namespace tally::shell {

// The decimal value, or "error" when valuing fails (a value the rules file cannot hold):
// a view shows the failure where the value would be and never opens a box for it.
template <class Value>
QString CellText(Value&& value) {
  try {
    return QString::number(static_cast<int32_t>(value()));
  } catch (const Error&) {
    return QStringLiteral("error");
  }
}

// A value still being computed.
inline QString PendingCell() { return QStringLiteral("..."); }

}  // namespace tally::shell
