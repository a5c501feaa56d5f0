/*
 * Allocates, measures and frees length-prefixed UTF-16 strings with malloc and free, and converts
 * them to and from QString. The pointer handed out points just past a 4-byte byte count, so
 * SysFreeString and SysStringLen step back four bytes to reach the block start and the count; any
 * non-null string given to them must come from SysAllocStringLen.
 */
#include "plugin/com/Bstr.h"

#include <cstdlib>
#include <cstring>

namespace parvex::com {

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // Layout: 4-byte byte count, the characters, a terminating zero.
  auto* block = static_cast<char*>(
      std::malloc(sizeof(std::uint32_t) + (static_cast<std::size_t>(length) + 1) * 2));
  if (!block) return nullptr;
  // The count is in bytes, not characters: a 5-unit string records 10, and SysStringLen halves it
  // back to 5.
  const std::uint32_t bytes = length * 2;
  std::memcpy(block, &bytes, sizeof bytes);
  auto* chars = reinterpret_cast<OLECHAR*>(block + sizeof(std::uint32_t));
  // A null text with a nonzero length yields that many zero units instead of failing.
  if (text) {
    std::memcpy(chars, text, static_cast<std::size_t>(length) * 2);
  } else {
    std::memset(chars, 0, static_cast<std::size_t>(length) * 2);
  }
  // The extra zero unit lets the result also be read as a null-terminated string, as FromBstr
  // does.
  chars[length] = 0;
  return chars;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  UINT length = 0;
  while (text[length] != 0) ++length;
  return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<char*>(text) - sizeof(std::uint32_t));
}

UINT SysStringLen(BSTR text) {
  if (!text) return 0;
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<char*>(text) - sizeof(std::uint32_t), sizeof bytes);
  return bytes / 2;
}

BSTR ToBstr(const QString& text) {
  return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.utf16()),
                           static_cast<UINT>(text.size()));
}

QString FromBstr(const OLECHAR* text) {
  if (!text) return {};
  // Without a length, Qt reads up to the first zero unit, so a BSTR with embedded zeros comes back
  // shortened.
  return QString::fromUtf16(text);
}

}  // namespace parvex::com
