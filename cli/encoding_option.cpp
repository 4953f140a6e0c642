#include "encoding_option.h"

#include "tally/shown_text.h"

namespace tally::cli {

DocumentEncoding EncodingOption(const ParsedArgs& parsed) {
  const std::optional<std::string> name = parsed.Value(kEncodingOption);
  if (!name) return DocumentEncoding();
  const std::optional<DocumentEncoding> encoding = DocumentEncoding::Named(*name);
  if (!encoding)
    throw UsageError("unknown encoding " + ShownText(*name) +
                     " (known: " + DocumentEncoding::ChoiceNames() + ")");
  return *encoding;
}

void ToValuedText(std::string& bytes, DocumentEncoding encoding) {
  // The others stand as they are, and a large input is not copied for nothing.
  if (encoding.IsCodePage()) bytes = ValuedText(bytes, encoding);
}

}  // namespace tally::cli
