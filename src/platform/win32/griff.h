#pragma once
// A Windows handle closed when it goes out of scope, unless it is given up.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace fael::win32 {

struct Griff {
  HANDLE h = nullptr;
  Griff() = default;
  explicit Griff(HANDLE griff) : h(griff) {}
  Griff(const Griff&) = delete;
  Griff& operator=(const Griff&) = delete;
  ~Griff() {
    if (gueltig()) ::CloseHandle(h);
  }
  bool gueltig() const { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  HANDLE freigeben() {
    const HANDLE g = h;
    h = nullptr;
    return g;
  }
};

}  // namespace fael::win32
