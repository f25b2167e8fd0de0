// What the viewer tests share: key scripts of a repeated step, the check that an operation came
// back by itself, and where the cursor mark stands.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/run.h"
#include "platform/error.h"
#include "platform/screen.h"

namespace qm::test {

// The key script step, times over.
inline std::string Repeat(const std::string& step, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += step;
  return keys;
}

// The operation returned by itself: no platform error, and the host did not have to stop it.
inline void ExpectReturned(const RunResult& r) {
  EXPECT_FALSE(r.platformError) << r.detail;
  EXPECT_EQ(r.kind, ProgramEnd::Kind::Finished) << r.detail;
}

// The cursor mark (character 16) in column 4 of markRow, and a blank there on every other row
// from first to last.
inline void ExpectMarkOn(const Screen& s, int markRow, int first, int last) {
  for (int row = first; row <= last; ++row)
    EXPECT_EQ(s.cell(row, 4).ch, row == markRow ? 16 : ' ') << "row " << row;
}

}  // namespace qm::test
