// CP932 <-> UTF-8 through the kit's own table (built from the C library's
// CP932 when the game is built), so that every platform converts alike,
// including those whose C library lacks CP932.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {

// Leniently, a byte that starts no character becomes '?' and the conversion
// goes on with the next byte; strictly, the whole conversion fails (false).
bool Cp932Decode(const char* cp932, size_t length, std::string* utf8, bool strict);
bool Cp932Encode(const char* utf8, size_t length, std::string* cp932, bool strict);
// Text the kit converts for fonts, names and message boxes, leniently.
std::string Cp932ToUtf8(const char* text, size_t length);

// The code point of the UTF-8 sequence at s (n bytes left) and its length;
// 0 when the bytes there are not a well-formed sequence.
int TakeUtf8(const uint8_t* s, size_t n, uint32_t* cp);

}  // namespace kit
