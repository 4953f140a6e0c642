#pragma once
// The program's name and version as the user reads them.
#include <string_view>

// The release comes from the build: the project's name and version, which the man page
// carries too. It is the frame window's caption, the About box, the reports' closing lines.
#if !defined(TALLYMAKER_VERSION) || !defined(TALLYMAKER_RELEASE_NAME)
#error "TALLYMAKER_VERSION and TALLYMAKER_RELEASE_NAME are defined by the build"
#endif

namespace tally {

inline constexpr std::string_view kReleaseName = TALLYMAKER_RELEASE_NAME;

// The application title (the task-bar entry, the caption of message and error boxes) was
// left at "1.0" when the release number moved on, and is kept as users have always seen
// it: it names the program, not the release.
inline constexpr std::string_view kApplicationTitle = "Tallymaker 1.0";

}  // namespace tally
