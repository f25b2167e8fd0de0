// Checks that a run ended in the platform's error report for a message.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/run.h"
#include "support/game_run.h"

namespace qm::test {

inline void ExpectErrorReport(const TestProgram& t, const RunResult& r,
                              const std::string& message) {
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.platformError);
  EXPECT_EQ(r.detail.substr(0, message.size()), message);
  EXPECT_TRUE(t.program.display.screen.showsText(message)) << t.program.display.screen.gridUtf8();
  EXPECT_TRUE(t.program.display.screen.showsText("Press any key to continue"));
}

}  // namespace qm::test
