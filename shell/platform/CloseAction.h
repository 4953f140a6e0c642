#pragma once

namespace tally::platform {

// What becomes of a window whose close was allowed.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

}  // namespace tally::platform
