#pragma once
// The two encodings a document can have, and their decoding for the locale comparison.
#include <cstddef>
#include <string>
#include <string_view>

namespace tally {

enum class TextEncoding { Utf8, Windows1252 };

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// The length of the well-formed UTF-8 sequence at bytes[i] (at most 4), its character in
// cp; 0 when none starts there.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i, char32_t& cp);

// A window shows a file as UTF-8 when its bytes are valid UTF-8, otherwise as Windows-1252.
// Valid UTF-8 that holds U+2029, U+FDD0 or U+FDD1 counts as Windows-1252 too: the editor
// would turn those characters into line breaks.
TextEncoding DetectEncoding(std::string_view bytes);

// Windows-1252 with every byte mapped: the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same number.
char32_t Windows1252ToUnicode(unsigned char byte);

// A byte that no character stands for is kept as this + byte (private use, plane 16),
// so that different bytes stay different.
inline constexpr char32_t kUndecodedByteBase = 0x10FF00;

// Appends the character as UTF-8.
void AppendUtf8(char32_t c, std::string& out);

// Appends the text as UTF-16. Bytes that are not part of a well-formed UTF-8 sequence
// become kUndecodedByteBase + byte.
void AppendUtf16(std::string_view bytes, TextEncoding encoding, std::u16string& out);

}  // namespace tally
