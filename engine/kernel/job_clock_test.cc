// The job clock and the date and time texts, on a fixed time of day, and
// the math-error and floating-point reports, through the exported routines.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/job_clock.h"
#include "frontend/scripted_front_end.h"
#include "platform/win/time_of_day.h"
#include "zevo/clock.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

namespace zevo::kernel {
namespace {

using frontend::ScriptedFrontEnd;

// Runs the clock routines on a time of day set by the test, and the math-error routines inside a
// scripted session whose console lines and error reports are collected. at() builds a reading
// whose seconds count moves with hour, minute and second but not with the date. The clock tests
// install such a reading as the time source; the error tests run their call from the front end's
// first request and compare both what was printed and what was reported. The last test reads and
// sets the floating-point control word directly.
win::TimeOfDay at(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                  std::int32_t minute, std::int32_t second, std::int32_t ms = 0) {
  win::TimeOfDay t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.milliseconds = ms;
  t.seconds = 983782023 + (hour * 3600 + minute * 60 + second) - (9 * 3600 + 7 * 60 + 3);
  return t;
}

class JobClockTest : public ::testing::Test {
 protected:
  // The installed source refers to this fixture, so it has to be removed before the fixture is
  // destroyed.
  void TearDown() override { win::set_time_source({}); }
  void set_now(win::TimeOfDay t) {
    now = t;
    // The source reads the member at each call, so a test moves time on by calling set_now again
    // between two routines.
    win::set_time_source([this] { return now; });
  }
  win::TimeOfDay now;
};

TEST_F(JobClockTest, CclockGivesDateAndTimeTexts) {
  struct Case {
    win::TimeOfDay time;
    const char* date;
    const char* clock;
  };
  const Case cases[] = {
      {at(2001, 3, 5, 9, 7, 3), "05 Mar 01", "09:07:03"},
      {at(1999, 12, 31, 23, 59, 59), "31 Dec 99", "23:59:59"},
      {at(2000, 1, 1, 0, 0, 0), "01 Jan 00", "00:00:00"},
      {at(2026, 12, 26, 12, 34, 56), "26 Dec 26", "12:34:56"},
  };
  for (const Case& c : cases) {
    set_now(c.time);
    char date[9], time[8];
    CCLOCK(date, 9, time, 8);
    EXPECT_EQ(std::string(date, 9), c.date);
    EXPECT_EQ(std::string(time, 8), c.clock);
    // The text shows the year modulo 100, so 1999 and 2099 would look alike there.
    EXPECT_EQ(date_and_time_texts().year, c.time.year) << "the full year beside the two-digit text";
  }
  char wide[12];
  char narrow[5];
  set_now(at(2001, 3, 5, 9, 7, 3));
  // A longer field is filled with blanks, and a shorter one takes the leading characters.
  CCLOCK(wide, 12, narrow, 5);
  EXPECT_EQ(std::string(wide, 12), "05 Mar 01   ");
  EXPECT_EQ(std::string(narrow, 5), "09:07");
  std::int32_t d[3], t[3];
  BCLOCK(d, t);
  // Day, month and year less 1900: 2001 gives 101.
  EXPECT_EQ(std::vector<std::int32_t>(d, d + 3), (std::vector<std::int32_t>{5, 3, 101}));
  EXPECT_EQ(std::vector<std::int32_t>(t, t + 3), (std::vector<std::int32_t>{9, 7, 3}));
}

TEST_F(JobClockTest, TimtotMeasuresFromTimsetAcrossMidnight) {
  struct Case {
    win::TimeOfDay start, later;
    std::int32_t elapsed;
  };
  // In the first row both readings lie in the same minute: 5000 - 3250 = 1750. In the second, at()
  // gives 6 March the same seconds as 5 March, which does no harm because clock_base drops whole
  // days.
  const Case cases[] = {
      {at(2001, 3, 5, 9, 7, 3, 250), at(2001, 3, 5, 9, 7, 5, 0), 1750},
      {at(2001, 3, 5, 23, 59, 59, 500), at(2001, 3, 6, 0, 0, 1, 0), 1500},  // midnight passed
  };
  for (const Case& c : cases) {
    set_now(c.start);
    TIMSET(nullptr);
    set_now(c.later);
    std::int32_t t1 = -1, t2 = -1;
    // TIMSET takes both stamps from one reading, so both differences must agree.
    TIMTOT(&t1, &t2);
    EXPECT_EQ(t1, c.elapsed);
    EXPECT_EQ(t2, c.elapsed);
  }
  set_now(at(2001, 3, 5, 0, 0, 1, 7));
  // 9:07:03 is 32823 seconds into the day, so taking those off and adding 1 gives the count for
  // 0:00:01. The remainder is 85201 and the expected base 85201007.
  EXPECT_EQ(MSCLCK(), (((983782023 - 32823 + 1) % 86400) * 1000) + 7);
}

// Math errors print one line and end the run (here: return to the hook).
class MathErrorTest : public ::testing::Test {
 protected:
  // Runs BODY inside a session; returns the console lines it sent (not
  // those of the end of the job).
  std::vector<std::string> lines_of(const std::function<void()>& body,
                                    win::StringTable texts = {}) {
    ScriptedFrontEnd fe;
    fe.texts = std::move(texts);
    std::size_t before = 0, after = 0;
    fe.on_get = [&](std::int32_t) {
      // The body runs on the first request alone; later ones, such as those made while the job
      // ends, must not repeat it.
      if (fe.gets.size() != 1) return;
      before = fe.messages.size();
      body();
      FCFLSH(&CMNSYS.LSTUNT);  // the console line holds the last line
      after = fe.messages.size();
      MSEXIT(nullptr);  // the job must not go on reading
    };
    fe.run();
    std::vector<std::string> lines;
    // Messages sent before the body, or by the end of the job, fall outside these two marks. If
    // the hook never ran, both are 0 and the result is empty.
    for (std::size_t i = before; i < after; ++i) {
      if (fe.messages[i].type == IPCT_CONSOLE) lines.emplace_back(fe.messages[i].text());
    }
    return lines;
  }
  // Lives as long as the fixture, across several sessions, which is why the loops below clear it
  // before each case.
  ErrorCapture capture;
};

TEST_F(MathErrorTest, MsmerrShowsConditionCodeAndAtMost15Characters) {
  struct Case {
    std::int32_t kind;
    std::string name;
    win::StringTable texts;
    std::string line;
  };
  // With no texts the built-in wording is used, and the name is cut after "abcdefghijklmno". Kind
  // 2 takes its condition from text 402 and the sentence from 400. Kind 9 falls to text 407, not
  // 401. In the last row the sentence "%d %d %d" does not suit a text, a number and a text, so the
  // built-in one is used.
  const Case cases[] = {
      {1, "abcdefghijklmnopqrst", {},
       "Unknown condition (code 1) in math function \"abcdefghijklmno\"."},
      {2, "log", {{402, "Singular"}, {400, "%s/%d/%s"}}, "Singular/2/log"},
      {9, "exp", {{407, "Other"}, {401, "One"}}, "Other (code 9) in math function \"exp\"."},
      {3, "exp", {{400, "%d %d %d"}}, "Unknown condition (code 3) in math function \"exp\"."},
  };
  for (const Case& c : cases) {
    capture.errors.clear();
    std::vector<std::string> lines = lines_of(
        [&] { MSMERR(&c.kind, c.name.data(), static_cast<std::int32_t>(c.name.size())); },
        c.texts);
    // A blank line comes before the message.
    EXPECT_EQ(lines, (std::vector<std::string>{" ", c.line})) << c.name;
    EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{9025, 1, 5}})) << c.name;
  }
}

TEST_F(MathErrorTest, FmatherrqqToleratesOnlyTheNamedIntrinsics) {
  struct Case {
    const char* name;
    std::int16_t code, code2;
    bool reported;
  };
  // Each tolerated row pairs one name with one code: sqrt with 201, "** " with 203, log10 with
  // 202, and 2 as the second number. The other rows change the code, the second number or the
  // name, and each change brings the report back.
  const Case cases[] = {
      {"sqrt", 201, 2, false}, {"** ", 203, 2, false}, {"log10", 202, 2, false},
      {"sqrt", 204, 2, true},  {"sqrt", 201, 1, true}, {"**", 201, 2, true},
      {"sin", 201, 2, true},
  };
  for (const Case& c : cases) {
    capture.errors.clear();
    const std::int16_t info[2] = {c.code, c.code2};
    std::int32_t result = 0;
    FMATHERRQQ(c.name, static_cast<std::int32_t>(std::strlen(c.name)), info, &result);
    // The result is 1 whether or not the error was reported.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(capture.errors.size(), c.reported ? 1u : 0u) << c.name << " " << c.code;
  }
}

TEST_F(MathErrorTest, MatherrSetsTheResultByType) {
  struct Case {
    std::int16_t type;
    const char* name;
    double before;
    double after;  // NaN: the indefinite value
    bool reported;
  };
  const double inf = INFINITY;
  // Types 1 and 2 give the indefinite value; type 3 gives an infinity with the sign of the value
  // passed in, so -1.0 becomes -inf; type 4 leaves the value alone. The unknown name "xxx" goes
  // unreported with type 1 but is reported with type 4.
  const Case cases[] = {
      {1, "acos", 5.0, NAN, true},  {2, "log", 5.0, NAN, true},
      {3, "exp", 1.0, inf, true},   {3, "exp", -1.0, -inf, true},
      {4, "exp", 7.0, 7.0, true},   {1, "xxx", 5.0, NAN, false},
      {4, "xxx", 7.0, 7.0, true},
  };
  for (const Case& c : cases) {
    capture.errors.clear();
    zevo_math_exception e{c.type, c.name, 0.0, 0.0, c.before};
    EXPECT_EQ(_MATHERR(&e), 1);
    // A NaN compares unequal even to itself, so the bits are compared, which also pins the sign
    // and payload.
    if (std::isnan(c.after)) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(e.retval), 0xFFF8000000000000u) << c.name;
    } else {
      EXPECT_EQ(e.retval, c.after) << c.name;
    }
    EXPECT_EQ(capture.errors.size(), c.reported ? 1u : 0u) << c.name << " " << c.type;
  }
  // A prior value of 0.0 counts as positive; this call also covers the second entry point.
  zevo_math_exception e{3, "exp", 0.0, 0.0, 0.0};
  EXPECT_EQ(__MATHERR(&e), 1);
  EXPECT_EQ(e.retval, inf);
}

TEST_F(MathErrorTest, MsfpehNamesTheExceptionAndEndsTheRun) {
  struct Case {
    std::int32_t subcode;
    win::StringTable texts;
    std::string line;
    std::int32_t number;
  };
  // The subcode is printed in hexadecimal: 131 is x83 and 139 is x8b. It also picks the text, 413
  // for 131 and 419 for 138, and the error number: 138 gives 9027, 139 gives 9028, the other rows
  // 9026. A text 410 replaces the whole sentence, here with the subcode in decimal.
  const Case cases[] = {
      {131, {}, "Floating point error: x83 (unknown)  status: x0000", 9026},
      {131, {{413, "zero divide"}}, "Floating point error: x83 (zero divide)  status: x0000",
       9026},
      {138, {{419, "stack overflow"}, {410, "%d %s %d"}}, "138 stack overflow 0", 9027},
      {139, {{420, "stack underflow"}}, "Floating point error: x8b (stack underflow)  status: x0000",
       9028},
      {137, {{422, "other"}}, "Floating point error: x89 (other)  status: x0000", 9026},
  };
  for (const Case& c : cases) {
    capture.errors.clear();
    const std::int32_t signal = 8;
    std::vector<std::string> lines = lines_of(
        [&] {
          // Done inside the body, because session start-up could raise flags after an earlier
          // clear.
          std::feclearexcept(FE_ALL_EXCEPT);  // the status word shows no flag
          MSFPEH(&signal, &c.subcode);
        },
        c.texts);
    EXPECT_EQ(lines, (std::vector<std::string>{" ", c.line})) << c.subcode;
    EXPECT_EQ(capture.errors, (std::vector<ReportedError>{{c.number, 1, 5}})) << c.subcode;
  }
}

}  // namespace
}  // namespace zevo::kernel

namespace zevo::kernel {
namespace {

TEST(FloatingPointControlWord, ReadsMaskedDoublePrecisionAndSetsOnlyTheRounding) {
  // Reads the state before the first FCWSET, so it has to stay ahead of the loop.
  EXPECT_EQ(FCWGET(), 0x023F) << "exceptions masked, double precision, to nearest";
  struct Case {
    std::int32_t word;
    int rounding;
  };
  // Only bits 0x0C00 differ between the rows. Setting 0x0400 must read back as 0x0400 | 0x023F =
  // 0x063F, with the low bits unchanged although the word passed has them clear.
  const Case cases[] = {{0x0400, FE_DOWNWARD}, {0x0800, FE_UPWARD}, {0x0C00, FE_TOWARDZERO},
                        {0x0000, FE_TONEAREST}};
  for (const Case& c : cases) {
    const std::int32_t word = c.word;  // its exception masks all clear: refused
    FCWSET(&word);
    // Asks the C library, so the setting is confirmed independently of FCWGET.
    EXPECT_EQ(std::fegetround(), c.rounding) << std::hex << c.word;
    EXPECT_EQ(FCWGET(), 0x023F | c.word) << "still masked, still double precision";
  }
  // The rounding mode belongs to the thread and would carry over into later tests, even if a check
  // above had failed.
  std::fesetround(FE_TONEAREST);
}

}  // namespace
}  // namespace zevo::kernel
