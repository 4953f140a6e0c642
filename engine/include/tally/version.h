#pragma once
// The program's name and version as the user reads them.
#include <string_view>

// The release number comes from the build: the project's version, which the man page
// carries too.
#ifndef TALLYMAKER_VERSION
#error "TALLYMAKER_VERSION is defined by the build"
#endif

// The release: the frame window's caption, the About box, the reports' closing lines.
#define TALLYMAKER_RELEASE_NAME "Tallymaker " TALLYMAKER_VERSION

namespace tally {

inline constexpr std::string_view kReleaseName = TALLYMAKER_RELEASE_NAME;

// The application title (the task-bar entry, the caption of message and error boxes) was
// left at "1.0" when the release number moved on, and is kept as users have always seen
// it: it names the program, not the release.
inline constexpr std::string_view kApplicationTitle = "Tallymaker 1.0";

}  // namespace tally
