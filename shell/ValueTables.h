#pragma once
// The tables the views show are the program's one set of tables.
#include "TableSet.h"

namespace tally::shell {

using ValueTables = TableSet;

}  // namespace tally::shell
