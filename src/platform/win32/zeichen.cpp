/*
 * Converts between UTF-8 and UTF-16 in two calls each way: one measures, one fills a string of
 * that size.
 */
#include "platform/win32/zeichen.h"

#include <windows.h>

namespace fael::win32 {

std::wstring breit(std::string_view utf8) {
  // The API rejects a length of 0, so empty text returns first.
  if (utf8.empty()) return {};
  const int laenge = static_cast<int>(utf8.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), laenge, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), laenge, text.data(), n);
  return text;
}

std::string schmal(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int laenge = static_cast<int>(utf16.size());
  // Given an explicit length, it counts no terminator: "ü" gives 2.
  const int n =
      ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), laenge, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), laenge, text.data(), n, nullptr, nullptr);
  return text;
}

}  // namespace fael::win32
