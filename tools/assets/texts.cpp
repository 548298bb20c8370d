// The text pipeline: hand-written UTF-8 sources with any line ends become the
// game's CP932 texts with CR LF line ends.
#include <errno.h>
#include <iconv.h>

#include <stdexcept>
#include <string>

#include "assets.h"

namespace assets {
namespace {

// Converts one line; throws with the file, line and column of the first
// character CP932 has no code for.
std::string LineToCp932(iconv_t cd, const std::string& line, const std::string& name, int lineNo) {
  std::string out(line.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(line.data());
  size_t inLeft = line.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
      size_t offset = line.size() - inLeft;
      int column = 1;
      for (size_t i = 0; i < offset; ++i)
        if ((uint8_t(line[i]) & 0xC0) != 0x80) ++column;
      size_t charLen = 1;
      while (offset + charLen < line.size() && (uint8_t(line[offset + charLen]) & 0xC0) == 0x80) ++charLen;
      std::string what = errno == EILSEQ ? "a character CP932 cannot hold: \"" + line.substr(offset, charLen) + "\""
                                         : "text that is not valid UTF-8";
      throw std::runtime_error(name + ":" + std::to_string(lineNo) + ":" + std::to_string(column) + ": " + what);
    }
  }
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

Bytes ConvertText(const std::string& utf8, const std::string& name) {
  std::string text = utf8;
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a byte-order mark
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == iconv_t(-1)) throw std::runtime_error("iconv has no CP932 converter");
  Bytes out;
  try {
    size_t pos = 0;
    int lineNo = 1;
    while (pos <= text.size()) {
      size_t end = text.find_first_of("\r\n", pos);
      bool last = end == std::string::npos;
      std::string line = text.substr(pos, last ? std::string::npos : end - pos);
      std::string converted = LineToCp932(cd, line, name, lineNo);
      out.insert(out.end(), converted.begin(), converted.end());
      if (last) break;
      out.push_back('\r');
      out.push_back('\n');
      pos = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
      ++lineNo;
      if (pos == text.size()) break;  // the file ended with a line break
    }
  } catch (...) {
    iconv_close(cd);
    throw;
  }
  iconv_close(cd);
  return out;
}

}  // namespace assets
