#pragma once
// Every implementation of Plattform the contract runs against: the system's own on a scratch
// directory, the in-memory platform of the tests, and the overlay of the preview over each.
#include <gtest/gtest.h>

#include <string>

#include "vertrag/speicher_umgebung.h"
#include "vertrag/system_umgebung.h"
#include "vertrag/ueberlagerte_umgebung.h"

namespace fael::test {

using Umgebungen =
    ::testing::Types<SystemUmgebung, SpeicherUmgebung, UeberlagerteUmgebung<SystemUmgebung>,
                     UeberlagerteUmgebung<SpeicherUmgebung>>;

struct Umgebungsname {
  template <class U>
  static std::string GetName(int) {
    return U::name();
  }
};

}  // namespace fael::test
