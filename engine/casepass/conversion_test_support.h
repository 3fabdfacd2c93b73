// Shared by the tests of the value conversions: the format codes by name,
// the special values, OBOCV through its exported interface with a guard
// against writes past the field, and the walk over the format table that
// the tests of the compiled formats share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/blocks/constant_blocks.h"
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

// One type of the format table as a command names it, with the first
// width from its default (the format-name reader's) that the checks accept
// for every use the type has, and a value its fields can show exactly.
struct TableFormat {
  std::int32_t type = 0, width = 0;
  std::string name;
  bool readable = false;  // has an input conversion (column 13 not negative)
  bool text = false;      // a string format: the value is kSampleText
  double value = 0;
};

inline constexpr char kSampleText[] = "ABCDEFGH";
// 1 January 1990 (a Monday, week 1, quarter 1): day 148733 from 15 October
// 1582, in seconds.
inline constexpr double kSampleDate = 148733 * kDay;

inline bool format_accepted(std::int32_t type, std::int32_t width, bool input) {
  std::int32_t decimals = 0, ierr = -1;
  std::uint8_t in = input ? 1 : 0;
  VALFMT(&type, &width, &decimals, &in, &ierr);
  return ierr == 0;
}

// Every type of the table but T and X (positions, no values) and CB and
// UPIB (written only by the column-binary syntax, never by name).
inline std::vector<TableFormat> table_formats() {
  std::vector<TableFormat> out;
  for (std::int32_t type = 1; type <= CMNTFR.NFMT; ++type) {
    const std::size_t i = static_cast<std::size_t>(type - 1);
    if (CMNTFR.DECCLS[i] == 2 || type == CB || type == UPIB) continue;
    TableFormat f;
    f.type = type;
    const std::string name(CMATFR.NAME[i], 8);
    f.name = name.substr(0, name.find(' '));
    f.readable = CMNTFR.OUTTYP[i] >= 0;
    f.text = (CMNTFR.ISTEXT[i] & 0xFF) != 0;
    f.width = CMNTFR.ROOM[i];
    while (f.width < CMNTFR.MAXWID[i] &&
           !(format_accepted(type, f.width, false) && (!f.readable || format_accepted(type, f.width, true))))
      ++f.width;
    switch (type) {
      case WKDAY: f.value = 2; break;
      case MONTH: f.value = 3; break;
      case TIME: case DTIME: f.value = 93784; break;  // 1 day 2:03:04
      case DATE: case DATETIME: case ADATE: case JDATE: case MOYR: case QYR: case WKYR: case EDATE:
      case SDATE: f.value = kSampleDate; break;
      // The binary types: values none of whose bytes is NUL, CR or LF, which
      // a text record does not keep.
      case IB: case PIB: f.value = 4660; break;  // 34 12
      case P: f.value = 1234567; break;          // 12 34 56 7C
      case PK: f.value = 12345678; break;        // 12 34 56 78
      case RB: f.value = 1.1; break;             // 9A 99 99 99 99 99 F1 3F
      default: f.value = 2; break;  // shown exactly at any width, E's included
    }
    out.push_back(f);
  }
  return out;
}

// The field F writes for its sample.
inline Written sample_field(const TableFormat& f) {
  double cells[2] = {f.value, 0};
  if (f.text) std::memcpy(cells, kSampleText, 8);
  std::string buffer(static_cast<std::size_t>(f.width), ' ');
  std::int32_t type = f.type, width = f.width, decimals = 0, ierr = -1;
  OBOCV(cells, &type, &width, &decimals, buffer.data(), width, &ierr);
  return {buffer, ierr};
}

}  // namespace zevo::casepass::conversion_testing
