// Decimal numbers as the thickness and bone-length files hold them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../src/files/number_text.h"

namespace {

TEST(NumberText, ReadsEveryDecimalInAFloatsReachAndRefusesTheRest) {
  struct Case {
    const char* text;
    bool ok;
    float value;  // the nearest float, computed here through double
  };
  const Case cases[] = {
      {" 0.25\n", true, 0.25f},
      {"+2", true, 2.0f},
      {"1e-40", true, static_cast<float>(1e-40)},  // subnormal
      {"1e-45", true, static_cast<float>(1e-45)},  // the smallest float
      {"1e-50", true, 0.0f},
      {"-1e-50", true, -0.0f},
      {"5e-400", true, 0.0f},  // below even a double's range
      {"0.00000000000000000000000000000000000000000000000000001", true, 0.0f},
      {"123e-99999999999999999999", true, 0.0f},
      {"1e39", false, 0.0f},
      {"-1e39", false, 0.0f},
      {"1e400", false, 0.0f},
      {"0.001e99999999999999999999", false, 0.0f},
      {"340282366920938463463374607431768211456000", false, 0.0f},
      {"inf", false, 0.0f},
      {"NaN", false, 0.0f},
      {"1e-50x", false, 0.0f},
      {"+-1", false, 0.0f},
      {"", false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    float value = 42.0f;
    EXPECT_EQ(KOVA::detail::ParseFiniteFloat(c.text, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(std::signbit(value), std::signbit(c.value));
    } else {
      EXPECT_EQ(value, 42.0f);  // left as it was
    }
  }
}

}  // namespace
