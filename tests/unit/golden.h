// Pictures compared pixel by pixel with the PNGs under tests/golden. On a
// difference the picture drawn is written beside the expected one as
// NAME.actual.png. TROV_BLESS=1 makes the pictures drawn the new expected
// ones (look at them before committing).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace trov::testing {

namespace fs = std::filesystem;

inline const fs::path kGolden = fs::path(TROV_SOURCE_DIR) / "tests" / "golden";

inline void ExpectPicture(const Screen& s, const std::string& name) {
  const fs::path expected = kGolden / (name + ".png");
  const fs::path actual = kGolden / (name + ".actual.png");
  const char* bless = std::getenv("TROV_BLESS");
  if (bless && std::string(bless) == "1") {
    ASSERT_TRUE(s.WritePng(expected.string()));
    fs::remove(actual);
    return;
  }
  int w = 0, h = 0;
  std::vector<uint8_t> want;
  if (!ReadPngRgb(expected.string(), &w, &h, &want)) {
    s.WritePng(actual.string());
    FAIL() << "no expected picture " << expected << "; the one drawn is in " << actual;
  }
  const std::vector<uint8_t> got = s.Rgb();
  ASSERT_EQ(w, Screen::kWidth);
  ASSERT_EQ(h, s.Height());
  size_t differ = 0;
  int fx = -1, fy = -1;
  for (size_t i = 0; i + 2 < got.size(); i += 3) {
    if (got[i] != want[i] || got[i + 1] != want[i + 1] || got[i + 2] != want[i + 2]) {
      if (differ++ == 0) {
        fx = static_cast<int>((i / 3) % Screen::kWidth);
        fy = static_cast<int>((i / 3) / Screen::kWidth);
      }
    }
  }
  if (differ == 0) {
    fs::remove(actual);
    return;
  }
  s.WritePng(actual.string());
  ADD_FAILURE() << name << ": " << differ << " pixels differ, the first at (" << fx << "," << fy
                << "); the picture drawn is in " << actual;
}

}  // namespace trov::testing
