#pragma once
// The program's icon, built into the program from the PNGs rendered from
// data/tallymaker.svg, so the windows show it wherever the program runs from.
#include <QIcon>

namespace tally::platform {

QIcon ProgramIcon();

}  // namespace tally::platform
