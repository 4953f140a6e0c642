#pragma once
// --encoding NAME: the code page that the input text is in, for every command that reads
// a document.
#include <string>

#include "options.h"
#include "tally/code_pages.h"

namespace tally::cli {

inline const std::string kEncodingOption = "--encoding";

// The encoding named, UTF-8 without the option (bytes as they stand). A name that is
// none of the encodings is a usage error that lists them.
DocumentEncoding EncodingOption(const ParsedArgs& parsed);

// The input as the commands value it: a code page's text in UTF-8, otherwise unchanged.
void ToValuedText(std::string& bytes, DocumentEncoding encoding);

}  // namespace tally::cli
