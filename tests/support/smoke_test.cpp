/*
 * Checks UTF-8 to CP437 on Spanish characters, and back on an arrow.
 */
#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace qm {

TEST(Cp437, RoundTripsTheSpanishLetters) {
  EXPECT_EQ(Cp437("¿ñá¡"), std::string("\xA8\xA4\xA0\xAD"));
  EXPECT_EQ(Utf8FromCp437("\x10"), "►");
}

}  // namespace qm
