// Shared by the tests of the value conversions: the format codes by name,
// the special values, and OBOCV through its exported interface with a
// guard against writes past the field.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "zevo/conversion.h"

namespace zevo::casepass::conversion_testing {

enum : std::int32_t {
  A = 1, AHEX = 2, COMMA = 3, DOLLAR = 4, F = 5, IB = 6, PIBHEX = 7, P = 8, PIB = 9, PK = 10,
  RB = 11, RBHEX = 12, T = 13, X = 14, Z = 15, N = 16, E = 17, CB = 18, UPIB = 19,
  DATE = 20, TIME = 21, DATETIME = 22, ADATE = 23, JDATE = 24, DTIME = 25, WKDAY = 26,
  MONTH = 27, MOYR = 28, QYR = 29, WKYR = 30, PCT = 31, DOT = 32, CCA = 33,
  EDATE = 38, SDATE = 39
};

inline const double kMissing = -DBL_MAX;
inline const double kInf = std::numeric_limits<double>::infinity();
inline const double kNan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kDay = 86400;

struct Written {
  std::string text;
  std::int32_t ierr;
};

// The field written, in a buffer of WIDTH + 4 characters prefilled with "~"
// so that a write past the field shows.
inline Written obocv(double value, std::int32_t type, std::int32_t width, std::int32_t decimals = 0) {
  std::string buffer(static_cast<std::size_t>(std::max(width, 0)) + 4, '~');
  std::int32_t ierr = -1;
  OBOCV(&value, &type, &width, &decimals, buffer.data(), static_cast<std::int32_t>(buffer.size()), &ierr);
  EXPECT_EQ(buffer.substr(buffer.size() - 4), "~~~~") << "type " << type << " wrote past its field";
  return {buffer.substr(0, buffer.size() - 4), ierr};
}

struct WriteCase {
  std::int32_t type, width, decimals;
  double value;
  std::string text;
  std::int32_t ierr;
};

inline void expect_cases(const std::vector<WriteCase>& cases) {
  for (const WriteCase& c : cases) {
    const Written w = obocv(c.value, c.type, c.width, c.decimals);
    EXPECT_EQ(w.text, c.text) << "type " << c.type << " width " << c.width << "." << c.decimals
                              << " value " << c.value;
    EXPECT_EQ(w.ierr, c.ierr) << "type " << c.type << " width " << c.width << "." << c.decimals
                              << " value " << c.value;
  }
}

}  // namespace zevo::casepass::conversion_testing
