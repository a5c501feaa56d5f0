/*
 * Converts GUIDs to and from the 38-character braced registry text. ParseGuid checks the length,
 * braces and dash positions first, then reads fixed-width hex fields with ReadHex. GuidFromString
 * aborts the program on text ParseGuid rejects, and FormatGuid writes upper-case digits.
 */
#include "plugin/com/Guid.h"

#include <cstdio>
#include <cstdlib>

namespace parvex::com {
namespace {

// -1 marks a non-hex character, which ReadHex treats as failure.
int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

// Reads `digits` hex digits at `pos`; false when any is not a hex digit.
bool ReadHex(const QString& text, qsizetype pos, int digits, std::uint64_t& out) {
  out = 0;
  for (int i = 0; i < digits; ++i) {
    const int v = HexValue(text[pos + i]);
    if (v < 0) return false;
    // Each digit shifts in four bits: "1A" gives 0x1A, which is 26.
    out = (out << 4) | static_cast<std::uint64_t>(v);
  }
  return true;
}

}  // namespace

std::optional<GUID> ParseGuid(const QString& text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' ||
      text[14] != u'-' || text[19] != u'-' || text[24] != u'-') {
    return std::nullopt;
  }
  // The checks above guarantee every index read below lies inside the 38 characters.
  GUID guid{};
  std::uint64_t v = 0;
  if (!ReadHex(text, 1, 8, v)) return std::nullopt;
  guid.Data1 = static_cast<std::uint32_t>(v);
  if (!ReadHex(text, 10, 4, v)) return std::nullopt;
  guid.Data2 = static_cast<std::uint16_t>(v);
  if (!ReadHex(text, 15, 4, v)) return std::nullopt;
  guid.Data3 = static_cast<std::uint16_t>(v);
  // Start positions of the eight 2-digit bytes of Data4: two before the fourth dash (20, 22), six
  // after it (25 to 35).
  const qsizetype byte_pos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, byte_pos[i], 2, v)) return std::nullopt;
    guid.Data4[i] = static_cast<std::uint8_t>(v);
  }
  return guid;
}

GUID GuidFromString(const char* text) {
  const auto guid = ParseGuid(QString::fromLatin1(text));
  if (!guid) {
    std::fprintf(stderr, "malformed identifier in the program: %s\n", text);
    std::abort();
  }
  return *guid;
}

QString FormatGuid(const GUID& g) {
  // The 38 characters plus the terminator fit in 40 bytes.
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(g.Data1), static_cast<unsigned>(g.Data2),
                static_cast<unsigned>(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return QString::fromLatin1(buffer);
}

}  // namespace parvex::com
