/*
 * Converts text between CP932 and UTF-8 through generated tables. Decoding looks a byte up in
 * kSingle, or a lead and trail pair in kDouble, and emits UTF-8. Encoding reads one UTF-8
 * sequence, binary-searches its code point in kEncodeFrom and emits the one or two bytes of
 * kEncodeTo at that index. Output is replaced only when a conversion finishes.
 */
#include "platform/base/cp932.h"

#include <algorithm>
#include <cstdint>

#include "platform/base/paths.h"

namespace kit {
namespace cp932 {
// In the generated table of the build tree.
extern const uint16_t kSingle[256];
extern const uint16_t kDouble[];
extern const uint32_t kEncodeCount;
extern const uint16_t kEncodeFrom[];
extern const uint16_t kEncodeTo[];
}  // namespace cp932

namespace {

constexpr uint16_t kNone = 0xFFFF;
constexpr int kTrailFirst = 0x40, kTrailLast = 0xFC;

// Rows of kDouble: lead bytes 0x81..0x9F give 0..30, and 0xE0 upward continue from 31, each row
// holding 189 trail slots (0x40..0xFC).
int LeadIndex(uint8_t b) { return b <= 0x9F ? b - 0x81 : b - 0xE0 + (0x9F - 0x81 + 1); }

// Three bytes at most, since decoded code points come from uint16_t tables: 0x3042 becomes E3 81
// 82.
void PutUtf8(uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(char(cp));
  } else if (cp < 0x800) {
    out->push_back(char(0xC0 | (cp >> 6)));
    out->push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(char(0xE0 | (cp >> 12)));
    out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(char(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

int TakeUtf8(const uint8_t* s, size_t n, uint32_t* cp) {
  const uint8_t b = s[0];
  int len;
  uint32_t min;
  if (b < 0x80) {
    *cp = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    len = 2, min = 0x80, *cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3, min = 0x800, *cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4, min = 0x10000, *cp = b & 0x07;
  } else {
    return 0;
  }
  if (n < size_t(len)) return 0;
  for (int i = 1; i < len; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    *cp = (*cp << 6) | (s[i] & 0x3F);
  }
  // Rejects overlong forms (below min), surrogates and values past U+10FFFF.
  if (*cp < min || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) return 0;
  return len;
}

bool Cp932Decode(const char* text, size_t length, std::string* utf8, bool strict) {
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
  std::string out;
  out.reserve(length * 3 / 2);
  for (size_t i = 0; i < length;) {
    const uint8_t b = s[i];
    uint16_t cp = kNone;
    int used = 1;
    if (!paths::IsLeadByte(b)) {
      cp = cp932::kSingle[b];
    } else if (i + 1 < length && s[i + 1] >= kTrailFirst && s[i + 1] <= kTrailLast) {
      cp = cp932::kDouble[LeadIndex(b) * (kTrailLast - kTrailFirst + 1) + (s[i + 1] - kTrailFirst)];
      used = 2;
    }
    if (cp == kNone) {
      if (strict) return false;
      out.push_back('?');
      ++i;
      continue;
    }
    PutUtf8(cp, &out);
    i += used;
  }
  *utf8 = std::move(out);
  return true;
}

bool Cp932Encode(const char* text, size_t length, std::string* cp932, bool strict) {
  const uint8_t* s = reinterpret_cast<const uint8_t*>(text);
  const uint16_t* from = cp932::kEncodeFrom;
  const uint16_t* end = from + cp932::kEncodeCount;
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length;) {
    uint32_t cp = 0;
    const int used = TakeUtf8(s + i, length - i, &cp);
    // Code points above 0xFFFF and malformed sequences (used 0) never match, so in lenient mode
    // each of their bytes becomes its own '?'.
    const uint16_t* at = used && cp <= 0xFFFF ? std::lower_bound(from, end, uint16_t(cp)) : end;
    if (at == end || *at != cp) {
      if (strict) return false;
      out.push_back('?');
      ++i;
      continue;
    }
    const uint16_t bytes = cp932::kEncodeTo[at - from];
    if (bytes > 0xFF) out.push_back(char(bytes >> 8));
    out.push_back(char(bytes & 0xFF));
    i += used;
  }
  *cp932 = std::move(out);
  return true;
}

std::string Cp932ToUtf8(const char* text, size_t length) {
  std::string out;
  Cp932Decode(text, length, &out, false);
  return out;
}

}  // namespace kit
