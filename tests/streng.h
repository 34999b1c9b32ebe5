#pragma once
// A test that cannot run on this machine (a tool missing, no right to trace, no console)
// skips itself. With FAEL_STRENG=1, as .ci/run sets it, such a skip fails instead, so that a
// run in which that evidence is missing cannot pass.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace fael::test {

inline bool streng() {
  const char* wert = std::getenv("FAEL_STRENG");
  return wert != nullptr && std::string_view(wert) == "1";
}

}  // namespace fael::test

#define FAEL_UEBERSPRINGEN(grund)                                             \
  do {                                                                        \
    if (::fael::test::streng()) GTEST_FAIL() << "FAEL_STRENG=1: " << (grund); \
    GTEST_SKIP() << (grund);                                                  \
  } while (0)
