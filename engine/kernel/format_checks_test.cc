// VALFMT and ADJFMT through the exported interface, against the format
// table the block library supplies.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/kernel/error_report.h"
#include "zevo/conversion.h"

namespace zevo::kernel {
namespace {

// Checks which formats VALFMT accepts and which print format ADJFMT derives, passing each argument
// by address as callers outside the kernel do. Two tables of rows pin exact results; a sweep then
// feeds what one routine accepts into the other and back, so the two cannot drift apart. The
// expected values rest on the format table of the block library, so a change of a limit there
// shows up here. The last test covers a type code that the table does not hold.
enum : std::int32_t {
  A = 1, AHEX = 2, COMMA = 3, DOLLAR = 4, F = 5, IB = 6, PIBHEX = 7, P = 8, PIB = 9, PK = 10,
  RB = 11, RBHEX = 12, T = 13, X = 14, Z = 15, N = 16, E = 17, CB = 18, UPIB = 19, DATE = 20,
  TIME = 21, MOYR = 28, QYR = 29, WKYR = 30, PCT = 31, DOT = 32, CCA = 33, CCE = 37
};

// The result starts at -1, which is neither 0 nor a message number, so a VALFMT that wrote nothing
// would fail the comparison.
std::int32_t valfmt(std::int32_t type, std::int32_t width, std::int32_t decimals, bool input) {
  std::uint8_t in = input ? 1 : 0;
  std::int32_t ierr = -1;
  VALFMT(&type, &width, &decimals, &in, &ierr);
  return ierr;
}

// Packs the expected FormatWord by plain arithmetic, apart from the kernel's own encoder: F8.2 is
// 5 * 65536 + 8 * 256 + 2 = 329730.
std::int32_t word(std::int32_t type, std::int32_t width, std::int32_t decimals) {
  return type * 65536 + width * 256 + decimals;
}

TEST(FormatCheck, FirstFailingCheckGivesItsNumber) {
  struct Case {
    std::int32_t type, width, decimals;
    bool input;
    std::int32_t ierr;
  };
  // Rows come in pairs on either side of a limit. E output needs seven columns beyond its
  // decimals, so E10.3 passes and E9.3 gives 1015. P of width 4 takes 2 * 4 - 1 = 7 decimals, PK
  // takes 2 * 4 = 8. Where two checks would fail, the row fixes their order: AHEX1 is both odd and
  // too narrow, and must give 1004, not 1006.
  const Case cases[] = {
      {0, 8, 2, true, 1001},      {40, 8, 2, false, 1001},   {-7, 8, 0, true, 1001},
      {CCA, 8, 2, true, 1016},    {CCE, 8, 2, false, 0},     // currency: output only
      {T, 5, 0, true, 1002},      {X, 1, 0, false, 1002},    {T, 0, 1, true, 1003},
      {X, 0, 0, true, 0},         {T, 0, 0, false, 0},
      {F, 8, 2, false, 0},        {F, 1, 1, true, 0},        {F, 1, 1, false, 1004},
      {F, 0, 0, true, 1004},      {F, 41, 0, true, 1005},    {F, 300, 0, false, 1005},
      {AHEX, 3, 0, true, 1006},   {AHEX, 1, 0, true, 1004},  // below the minimum wins
      {A, 8, 1, true, 1007},      {F, 8, -1, true, 1008},    {A, 8, -1, true, 1008},
      {F, 20, 17, true, 1009},    {F, 3, 4, true, 1010},     {F, 4, 4, false, 1010},
      {IB, 1, 3, true, 0},        {IB, 1, 4, true, 1011},    {PIB, 4, 10, true, 0},
      {PIB, 4, 11, true, 1011},   {PIBHEX, 2, 3, true, 0},   {PIBHEX, 2, 4, true, 1012},
      {P, 4, 7, true, 0},         {P, 4, 8, true, 1013},     {PK, 4, 8, true, 0},
      {PK, 4, 9, true, 1014},     {E, 10, 3, false, 0},      {E, 9, 3, false, 1015},
      {E, 7, 0, false, 0},        {E, 6, 0, false, 1004},    {E, 4, 0, true, 0},
      {DOLLAR, 1, 0, true, 0},    {DOLLAR, 1, 0, false, 1004}, {DOLLAR, 2, 0, false, 0},
      {RB, 8, 0, true, 0},        {RB, 3, 0, true, 1006},    {RB, 8, 2, true, 1007},
      {A, 255, 0, true, 0},       {A, 256, 0, true, 1005},   {A, 0, 0, true, 1004},
  };
  for (const Case& c : cases)
    EXPECT_EQ(valfmt(c.type, c.width, c.decimals, c.input), c.ierr)
        << "type " << c.type << " width " << c.width << " decimals " << c.decimals
        << (c.input ? " input" : " output");
}

TEST(PrintFormat, FollowsTheInputFormat) {
  struct Case {
    std::int32_t type, width, decimals, expected;
  };
  // The width grows by what printing adds. COMMA7.2 has five digits before the point, hence one
  // comma and the point: 7 + 2 = 9. COMMA3.3 has none there and gains just the point. DOLLAR8.2
  // adds a comma, the point and the dollar sign: 11. P3.2 holds five digits, plus sign and point:
  // 7.
  const Case cases[] = {
      {E, 5, 1, word(E, 10, 3)},        {E, 12, 4, word(E, 12, 4)},
      {IB, 2, 0, word(F, 6, 0)},        {IB, 2, 1, word(F, 7, 1)},
      {PIB, 1, 0, word(F, 4, 0)},       {PIBHEX, 4, 0, word(F, 6, 0)},
      {COMMA, 7, 2, word(COMMA, 9, 2)}, {COMMA, 3, 3, word(COMMA, 4, 3)},
      {DOT, 10, 0, word(DOT, 13, 0)},   {DOLLAR, 8, 2, word(DOLLAR, 11, 2)},
      {AHEX, 10, 0, word(A, 5, 0)},     {A, 12, 0, word(A, 12, 0)},
      {P, 3, 2, word(F, 7, 2)},         {PK, 2, 0, word(F, 4, 0)},
      {RB, 8, 0, word(F, 8, 2)},        {RBHEX, 16, 0, word(F, 8, 2)},
      {Z, 5, 2, word(F, 7, 2)},         {N, 4, 0, word(F, 4, 0)},
      {F, 8, 2, word(F, 9, 2)},         {PCT, 5, 1, word(PCT, 7, 1)},
      {CB, 3, 0, word(F, 3, 0)},        {UPIB, 12, 0, word(F, 8, 0)},
      {MOYR, 5, 0, word(MOYR, 6, 0)},   {QYR, 4, 0, word(QYR, 6, 0)},
      {WKYR, 6, 0, word(WKYR, 8, 0)},   {DATE, 11, 0, word(DATE, 11, 0)},
      // Widths that no FormatWord holds are held to 255, never wrapped.
      {IB, 300, 0, word(F, 255, 0)},    {F, 255, 2, word(F, 255, 2)},
      {IB, 0, 0, word(F, 0, 0)},
  };
  // Taken by value: the copy gives ADJFMT non-const fields and keeps the table untouched.
  for (Case c : cases)
    EXPECT_EQ(ADJFMT(&c.type, &c.width, &c.decimals), c.expected)
        << "type " << c.type << " width " << c.width << " decimals " << c.decimals;
}

// Every print format derived from an accepted input format is itself
// accepted for output, so a DATA LIST variable can always be printed.
TEST(PrintFormat, IsAValidOutputFormatForEveryAcceptedInputFormat) {
  for (std::int32_t type = 1; type <= 39; ++type) {
    // The first table refuses T and X with a width (1002), and the widths here start at 1.
    if (type == T || type == X) continue;
    for (std::int32_t width = 1; width <= 20; ++width)
      for (std::int32_t decimals = 0; decimals <= 4; ++decimals) {
        // Output-only types such as CCA fail here with 1016 and drop out.
        if (valfmt(type, width, decimals, true) != 0) continue;
        // Copies, so that nothing done through the pointers can disturb the loop counters.
        std::int32_t t = type, w = width, d = decimals;
        const std::int32_t out = ADJFMT(&t, &w, &d);
        // Unpacks the word again: IB2.1 gives 329473, which splits into type 5, width 7 and
        // decimals 1, that is F7.1.
        EXPECT_EQ(valfmt(out / 65536, out / 256 % 256, out % 256, false), 0)
            << "input " << type << " " << width << "." << decimals;
      }
  }
}

TEST(PrintFormat, ACodeOutsideTheTableIsAnAssertionFailure) {
  // Must exist before the call, so that the report is caught and can be compared below.
  kernel::ErrorCapture capture;
  std::int32_t type = 40, width = 8, decimals = 2;
  EXPECT_EQ(ADJFMT(&type, &width, &decimals), 0);
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_EQ(capture.errors[0], (kernel::ReportedError{91, 1, 5}));
}

}  // namespace
}  // namespace zevo::kernel
