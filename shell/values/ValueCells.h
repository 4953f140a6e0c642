#pragma once
// How a value stands in a cell of the panel, the status bar or the margin.
#include <QString>
#include <cstdint>

#include "tally/error.h"
#include "tally/number_properties.h"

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

// What the number in a cell is (its factors, digital root, sequences); a null string for
// a cell that holds no number ("error", "...").
inline QString PropertiesTip(const QString& cell) {
  bool number = false;
  const qlonglong value = cell.toLongLong(&number);
  return number ? QString::fromStdString(NumberPropertiesText(value)) : QString();
}

// A value still being computed.
inline QString PendingCell() { return QStringLiteral("..."); }

}  // namespace tally::shell
