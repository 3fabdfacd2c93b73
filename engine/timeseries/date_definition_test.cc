// The date definition, the token tests and the notices through the exported
// interface, inside a session of the scripted front end with a workspace of
// the test's own: CHKDDT and TGGDVR over dictionaries of date variables,
// the label layout, the tables of names and the notices byte for byte.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/files/file_layer_test_support.h"
#include "engine/timeseries/time_series_test_support.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/time_series_hooks.h"
#include "engine/blocks/file_blocks.h"
#include "zevo/files.h"
#include "frontend/scripted_front_end.h"
#include "platform/win/global_memory.h"
#include "zevo/dictionary.h"
#include "zevo/pooled_heap.h"
#include "zevo/timeseries.h"
#include "zevo/workspace.h"

namespace zevo::ts {
namespace {

using session_testing::Bytes;
using session_testing::cat;
using session_testing::f64;
using session_testing::i32;
using kernel::ReportedError;
using Errors = std::vector<ReportedError>;

// Drives the exported date routines inside a scripted front-end session and compares what they
// leave behind with literal expectations. The fixture's run builds a workspace and a dictionary,
// starts the time-series facility and then runs the test's lambda. Results come back by three
// ways: the common blocks, read after the session, the notices the front end collected, and the
// errors a capture kept. Because the blocks and the fixture's members are shared between several
// runs in one test, each run puts its variables in again and moves the mark from which notices
// count.
Bytes one(std::uint8_t b) { return {b}; }

class DateDefinitionTest : public ::testing::Test {
 protected:
  // Width 0 makes a numeric variable, a positive width a text variable of that many characters.
  // Most cases turn on this difference, since a text YEAR_ is not accepted as a component.
  struct Var {
    std::string name;
    std::int32_t width = 0;
  };

  // Runs BODY in a session over a dictionary of VARS; messages and errors
  // BODY caused are kept.
  void run(const std::vector<Var>& vars, const std::function<void()>& body, bool capture_errors = true) {
    // A test may call run more than once. The front end and the cells are the same objects each
    // time, and errors holds what the latest capturing run found.
    zevo::testing::inside_session(fe, [&] {
      std::int32_t size = static_cast<std::int32_t>(cells.size());
      INMEM(&size, cells.data());
      DIINIT();
      // The body may run before the session's own start-up has reached
      // the time-series step: start the facility as start-up does.
      CMNTIM.TSET_READY = 0;
      // The dictionary is still empty here, so the facility starts without dates and the
      // definition is first seen by the call in the body.
      TGINIT(w());
      for (const Var& v : vars) put(v.name, v.width);
      // Marked after the set-up, so that messages sent while starting are not counted as the
      // body's.
      first = fe.messages.size();
      // Without the capture, errors take the session's ordinary reporting path, and the errors
      // member keeps its value from an earlier run.
      if (!capture_errors) {
        body();
        return;
      }
      kernel::ErrorCapture capture;
      body();
      errors = capture.errors;
    });
  }
  void put(const std::string& name, std::int32_t width) {
    blocks::set_text(CMADIC.NAME, name);
    CMNDIC.WIDTH = width;
    // For text the width sits in the second byte of the format: width 8 gives 65536 + 2048 =
    // 67584.
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = width == 0 ? 5 * 65536 + 8 * 256 : 65536 + width * 256;
    CMNDIC.MISCOD = 0;
    CMNDIC.VLSNUM = 0;
    CMNDIC.VRLPOS = 0;
    std::int32_t n = 0, e = 0;
    // Variables are numbered in the order they are put, from 1; the tests rely on this when they
    // name a variable by its number.
    DICPUT(&n, &e, cells.data());
  }
  std::int32_t* w() { return cells.data(); }

  // The messages of types 48 to 52 since the body began.
  std::vector<frontend::Message> notices() const {
    // Counts from first, which a body may move forward to leave out the messages of its own
    // preparation.
    std::vector<frontend::Message> out;
    for (std::size_t i = first; i < fe.messages.size(); ++i)
      if (fe.messages[i].type >= 48 && fe.messages[i].type <= 52) out.push_back(fe.messages[i]);
    return out;
  }
  std::vector<std::int32_t> types() const {
    std::vector<std::int32_t> out;
    for (const auto& m : notices()) out.push_back(m.type);
    return out;
  }
  // The picture is a field of 8 characters, trailing blanks included, so expected pictures must be
  // written to full length.
  std::string picture() const { return std::string(CMADTV.LABEL_PICTURE, 8); }
  // Entry 0 is not read. A usable DATE_ is listed after the components as id 11, so YEAR_ with a
  // text DATE_ gives {2, 11}.
  std::vector<std::int32_t> components() const {
    std::vector<std::int32_t> out;
    for (std::int32_t p = 1; p <= CMNTIM.DATE_VAR_COUNT; ++p) out.push_back(CMNTIM.DATE_COMP[p]);
    return out;
  }

  frontend::ScriptedFrontEnd fe;
  // The session works directly in these cells through w(), so the vector must not be resized while
  // a body runs.
  std::vector<std::int32_t> cells = std::vector<std::int32_t>(40000, 0);
  std::size_t first = 0;
  Errors errors;
};

TEST_F(DateDefinitionTest, YearAndMonthMakeAMonthlySeries) {
  run({{"YEAR_"}, {"MONTH_"}, {"SALES"}}, [&] { CHKDDT(w()); });
  EXPECT_EQ(errors, Errors{});
  EXPECT_EQ(types(), (std::vector<std::int32_t>{49, 50, 48, 51}));
  const auto n = notices();
  ASSERT_EQ(n.size(), 4u);
  const double sysmis = -DBL_MAX;
  // 4 bytes of count, 12 zero bytes and four missing values make 48 bytes.
  EXPECT_EQ(n[0].data, cat({i32(2), Bytes(12, 0), f64(sysmis), f64(sysmis), f64(sysmis), f64(sysmis)}));
  // A head of 17 bytes is followed by 24 bytes for each component, here 17 + 2 * 24 = 65.
  EXPECT_EQ(n[1].data, cat({i32(2), Bytes(13, 0), f64(sysmis), f64(sysmis), f64(1.0), f64(sysmis),
                            f64(sysmis), f64(2.0)}));
  // After 13 bytes come three numbers for each component: variable, component id and step. YEAR_
  // is (1, 2, 1) and MONTH_ is (2, 4, 12), twelve months to the year.
  EXPECT_EQ(n[2].data, cat({i32(2), i32(1), i32(0), one(1), i32(1), i32(2), i32(1), i32(2), i32(4),
                            i32(12)}));
  // One zero byte, then the periodicity 12 as a little-endian int32.
  EXPECT_EQ(n[3].data, (Bytes{0, 12, 0, 0, 0}));
  EXPECT_EQ(CMNTIM.PERIODICITY, 12);
  EXPECT_EQ(picture(), "MMM YYYY");
  EXPECT_EQ(CMNDTV.LABEL_WIDTH, 8);
}

TEST_F(DateDefinitionTest, CheckWithoutChangeSendsNothing) {
  run({{"YEAR_"}, {"MONTH_"}}, [&] {
    CHKDDT(w());
    // Moving the mark drops the notices of the first check, so only the second, over an unchanged
    // dictionary, is judged.
    first = fe.messages.size();
    CHKDDT(w());
  });
  EXPECT_EQ(types(), std::vector<std::int32_t>{});
}

// Each case: the dictionary, the components CHKDDT keeps, then TGGDVR's
// messages at a first start.
TEST_F(DateDefinitionTest, CheckAndFirstReadingOfTheDefinition) {
  struct Case {
    const char* what;
    std::vector<Var> vars;
    std::vector<std::int32_t> kept;
    Errors first_reading;
  } cases[] = {
      {"week with year", {{"YEAR_"}, {"WEEK_"}, {"DAY_"}}, {2}, {{15022, 1, 2}, {15023, 4, 1}}},
      {"numeric DATE_", {{"YEAR_"}, {"DATE_"}}, {2}, {{15023, 4, 1}, {15037, 1, 2}}},
      {"text DATE_", {{"YEAR_"}, {"DATE_", 8}}, {2, 11}, {{15023, 4, 1}}},
      {"text component", {{"YEAR_", 4}, {"MONTH_"}}, {4}, {{15036, 1, 2}}},
      {"no dates", {{"X"}}, {}, {}},
  };
  for (const Case& c : cases) {
    // The check drops what does not fit without reporting it. With YEAR_, WEEK_ and DAY_ only the
    // year stays, and a YEAR_ of width 4 is text, which leaves the month alone.
    run(c.vars, [&] { CHKDDT(w()); });
    EXPECT_EQ(errors, Errors{}) << c.what;
    EXPECT_EQ(components(), c.kept) << c.what;
    // The same dictionary is read again with TGGDVR, which does report the clashes that CHKDDT
    // passed over in silence.
    run(c.vars, [&] {
      TGAOFF();
      std::uint8_t yes = 1;
      TGGDVR(&yes, w());
    });
    // 15023 comes before the type checks only when the names are listed.
    Errors got = errors;
    // Both lists are sorted by number, so the comparison covers which errors came and their other
    // fields, but not their order.
    std::sort(got.begin(), got.end(), [](auto& a, auto& b) { return a.number < b.number; });
    Errors want = c.first_reading;
    std::sort(want.begin(), want.end(), [](auto& a, auto& b) { return a.number < b.number; });
    EXPECT_EQ(got, want) << c.what;
  }
}

TEST_F(DateDefinitionTest, QuarterBetweenYearAndMonth) {
  run({{"YEAR_"}, {"QUARTER_"}, {"MONTH_"}}, [&] { CHKDDT(w()); });
  EXPECT_TRUE(CMNDTV.QUARTER_AND_MONTH);
  // Entries 1 to 3 of the map. The quarter's 0 means it is not counted, so the month follows the
  // year directly; next_date skips such a position and works the quarter out from the month.
  EXPECT_EQ(std::vector<std::int32_t>(CMNDTV.POS_MAP + 1, CMNDTV.POS_MAP + 4),
            (std::vector<std::int32_t>{1, 0, 2}));
  EXPECT_EQ(picture(), "MMM YYYY");
}

TEST_F(DateDefinitionTest, LabelLayouts) {
  // The kinds are those date_label switches on: 1 a plain number, 5 a number filled with zeros, 3
  // a Q and a digit, 4 a day name. The quarter stands before the year in the label, hence {3, 1}
  // and the width 2 + 1 + 4 = 7.
  struct Case {
    std::vector<Var> vars;
    const char* picture;
    std::int32_t width;
    std::vector<std::int32_t> kinds;
  } cases[] = {
      {{{"HOUR_"}, {"MINUTE_"}, {"SECOND_"}}, "HH:MM:SS", 8, {1, 5, 5}},
      {{{"YEAR_"}, {"QUARTER_"}}, "QQ YYYY ", 7, {3, 1}},
      {{{"X"}}, "Case #  ", 6, {}},
      {{{"WEEK_"}, {"DAY_"}}, "WWWW DDD", 8, {1, 4}},
  };
  for (const Case& c : cases) {
    run(c.vars, [&] { CHKDDT(w()); });
    EXPECT_EQ(picture(), c.picture);
    EXPECT_EQ(CMNDTV.LABEL_WIDTH, c.width) << c.picture;
    // Parts are numbered from 1. With no parts the range is empty, which matches the dictionary
    // without dates, whose label is the case number.
    std::vector<std::int32_t> kinds(CMNDTV.LABEL_PART_KIND + 1,
                                    CMNDTV.LABEL_PART_KIND + 1 + CMNDTV.LABEL_PART_COUNT);
    EXPECT_EQ(kinds, c.kinds) << c.picture;
  }
}

TEST_F(DateDefinitionTest, LosingMonthCancelsUse) {
  run({{"YEAR_"}, {"MONTH_"}}, [&] {
    CHKDDT(w());
    // A USE range is set by hand, so that its cancelling can be seen when the definition changes
    // under it.
    CMNTIM.USE_START_SET = 1;
    CMNTIM.USE_START_CASE = 2;
    // Cuts the dictionary back to its first variable: YEAR_ stays and MONTH_ goes.
    std::int32_t keep = 1;
    DICTRU(&keep, w());
    first = fe.messages.size();
    CHKDDT(w());
  });
  EXPECT_EQ(errors, (Errors{{15316, 1, 2}}));
  EXPECT_EQ(types(), (std::vector<std::int32_t>{49, 50, 48, 51}));
  const auto n = notices();
  // One component is left, so the notice is 17 + 24 bytes, and the next one is 13 + 12 = 25.
  EXPECT_EQ(n[1].data.size(), 17u + 24u);
  EXPECT_EQ(n[1].data[4], 0);
  EXPECT_EQ(n[2].data.size(), 25u);
  // With the month gone the periodicity falls from 12 to 1, which is why notice 51 is sent again.
  EXPECT_EQ(n[3].data, (Bytes{0, 1, 0, 0, 0}));
  EXPECT_EQ(CMNTIM.USE_START_SET, 0);
}

TEST_F(DateDefinitionTest, ExplicitPeriodicityOutlivesAChange) {
  run({{"YEAR_"}, {"MONTH_"}}, [&] {
    // An explicit periodicity is not replaced by the 12 that year and month would give, so notice
    // 51 is missing from the expected list.
    CMNTIM.PERIOD_EXPLICIT = 1;
    CMNTIM.PERIODICITY = 4;
    CHKDDT(w());
  });
  EXPECT_EQ(CMNTIM.PERIODICITY, 4);
  EXPECT_EQ(types(), (std::vector<std::int32_t>{49, 50, 48}));
}

// TGDFLT on a monthly file: the derived periodicity, told to the front end.
TEST_F(DateDefinitionTest, DefaultsKeepTheDatesAndDeriveThePeriodicity) {
  run({{"YEAR_"}, {"MONTH_"}}, [&] {
    CHKDDT(w());
    // These settings differ from the defaults on purpose: TGDFLT must put aside even an explicit 4
    // and return to the derived 12.
    CMNTIM.PERIOD_EXPLICIT = 1;
    CMNTIM.PERIODICITY = 4;
    CMXTIM.MAX_NEW_VARS = 30;
    first = fe.messages.size();
    TGDFLT();
  });
  EXPECT_EQ(types(), (std::vector<std::int32_t>{52, 51}));
  // 0x3C is 60, the value that replaces the 30 set above.
  EXPECT_EQ(notices()[0].data, (Bytes{0x3C, 0, 0, 0}));
  EXPECT_EQ(notices()[1].data, (Bytes{0, 12, 0, 0, 0}));
  EXPECT_EQ(CMNTIM.DATE_COMP_COUNT, 2);
}

TEST_F(DateDefinitionTest, SecondStartKeepsTheSettings) {
  run({{"X"}}, [&] {
    // Unlike run, the body does not clear TSET_READY, so this start and the one below find the
    // facility already started and must leave the settings alone.
    TGINIT(w());
    CMXTIM.MAX_NEW_VARS = 30;
    CMNTIM.CI_PERCENT = 90;
    first = fe.messages.size();
    TGINIT(w());
  });
  EXPECT_EQ(types(), std::vector<std::int32_t>{});
  EXPECT_EQ(CMXTIM.MAX_NEW_VARS, 30);
  EXPECT_EQ(CMNTIM.CI_PERCENT, 90);
}

TEST_F(DateDefinitionTest, LargestSuffixOverAllPrefixes) {
  std::int32_t got = -1, result = -1;
  // Only a known prefix, an underscore and digits count. FITX99 has no underscore, FIT_ has no
  // digits and ZZZ is not a prefix, so neither 99 nor 40 wins over the 12 of ERR_12.
  run({{"FIT_3"}, {"ERR_12"}, {"LCL_1"}, {"FITX99"}, {"FIT_"}, {"ZZZ_40"}},
      [&] { result = TGSUFX(&got, w()); });
  EXPECT_EQ(got, 12);
  EXPECT_EQ(result, 12);
}

TEST_F(DateDefinitionTest, TooLittleWorkspace) {
  // The starting values differ from those expected, so a call that left its outputs untouched
  // would fail the checks.
  std::uint8_t ok = 1;
  std::int32_t index = -1, got = -1;
  run({}, [&] {
    // Leave 60 free cells: take all but them.
    std::int32_t unit = 4, elsize = 4, rest = cells[1] - 60, i = 0, g = 0;
    GETMEM(&i, &unit, &rest, &elsize, &g, w());
    // A failed ASSERT leaves only the lambda; ok then stays 1 and the check after the session
    // fails as well.
    ASSERT_EQ(cells[1], 60);
    // 100 cells are asked for where 60 are free. The refusal must give index 0 and size 0 and
    // leave the free count as it was.
    std::int32_t count = 100, required = 100;
    ok = QTGMEM(&index, &unit, &count, &elsize, &got, w(), &required);
    EXPECT_EQ(cells[1], 60);
  });
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(errors, (Errors{{15011, 1, 3}}));
}

TEST_F(DateDefinitionTest, NoticeWithoutMemorySendsNothing) {
  std::int32_t rc = 0;
  run({}, [&] {
    win::set_global_alloc_hook([](std::size_t) -> std::size_t { return 0; });
    std::int32_t type = 52, value = 7;
    // No new segment can be had; use up what the pool still holds.
    for (std::uint16_t size = 60000; size >= 1; size /= 2)
      while (_ZEVOMALLOC(size) != nullptr) {
      }
    first = fe.messages.size();
    rc = TSECHG(&type, &value);
    // The hook is taken off before the session ends, so that its closing steps can get memory
    // again.
    win::set_global_alloc_hook({});
  });
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(types(), std::vector<std::int32_t>{});
}

// The current token, as the tokenizer leaves it.
void token(std::string_view text, std::int32_t type = blocks::kName, double value = 0) {
  // Blanks fill the field beyond the word. The text is copied without clipping, so it must not be
  // longer than the field.
  std::memset(CMASYM.TEXT, ' ', sizeof CMASYM.TEXT);
  std::memcpy(CMASYM.TEXT, text.data(), text.size());
  CMNSYM.LENGTH = static_cast<std::int32_t>(text.size());
  CMNSYM.TYPE = type;
  CMNSYM.VALUE = value;
}

TEST_F(DateDefinitionTest, NamesAsDayValues) {
  // Component 6 is the day and 4 the month. Only a match with Monday sets ambig: 0 for MON, 1 for
  // a word starting MONT, 2 for MOND. Errors 27 and 25 mean no such day or month, and 17 a
  // component without names, such as the year.
  struct Case {
    const char* word;
    std::int32_t comp, value, ambig, err;
  } cases[] = {
      {"MON", 6, 2, 0, 0},   {"MONTH", 6, 2, 1, 0},   {"MONDAY", 6, 2, 2, 0}, {"SAT", 6, 7, -1, 0},
      {"XYZ", 6, 0, -1, 27}, {"mar", 4, 3, -1, 0},    {"DECEMBER", 4, 12, -1, 0},
      {"JUX", 4, 0, -1, 25}, {"MON", 2, 0, -1, 17},
  };
  run({}, [&] {
    for (const Case& c : cases) {
      token(c.word);
      std::int32_t comp = c.comp, value = -9, ambig = -9, err = -9;
      const std::uint8_t ok = QTGSVL(&comp, &value, &ambig, &err);
      EXPECT_EQ(value, c.value) << c.word;
      EXPECT_EQ(ambig, c.ambig) << c.word;
      EXPECT_EQ(err, c.err) << c.word;
      EXPECT_EQ(ok, c.err == 0) << c.word;
    }
  });
}

TEST_F(DateDefinitionTest, ComponentNames) {
  // M fits both MONTH and MINUTE; the lower id, 4, wins. MO and MI are too short for the
  // three-letter match and are told apart by themselves, while DA and DATE name no component.
  struct Case {
    const char* word;
    std::int32_t id;
  } cases[] = {{"M", 4}, {"MO", 4}, {"MI", 8}, {"MIN", 8}, {"MINUTES", 8}, {"YEAR", 2},
               {"Q", 3}, {"S", 9},  {"X", 0},  {"DA", 0},  {"OBS", 10},    {"DATE", 0}};
  run({}, [&] {
    for (const Case& c : cases) {
      token(c.word);
      std::int32_t index = -1;
      EXPECT_EQ(QTGMCH(&index), c.id != 0) << c.word;
      EXPECT_EQ(index, c.id) << c.word;
    }
  });
}

TEST_F(DateDefinitionTest, ComponentValues) {
  // The month runs from 1 to 12, so 13 and 0 are out of range (18), though 13 is still handed
  // back. 1.5 is not whole and 123456789 has more than 8 characters, so both give 17.
  struct Case {
    std::int32_t comp;
    const char* text;
    std::int32_t type;
    double number;
    std::int32_t value, err;
  } cases[] = {
      {4, "13", blocks::kNumber, 13, 13, 18}, {4, "1.5", blocks::kNumber, 1.5, 0, 17},
      {4, "12", blocks::kNumber, 12, 12, 0},  {4, "0", blocks::kNumber, 0, 0, 18},
      {4, "MAY", blocks::kName, 0, 5, 0},     {2, "1990", blocks::kNumber, 1990, 1990, 0},
      {2, "123456789", blocks::kNumber, 123456789, 0, 17},
  };
  run({{"YEAR_"}, {"MONTH_"}}, [&] {
    // The upper limit comes from the step of the component's position, so the definition must be
    // in place before 13 can be refused as a month.
    CHKDDT(w());
    for (const Case& c : cases) {
      token(c.text, c.type, c.number);
      std::int32_t comp = c.comp, value = -9, err = -9;
      TGDVAL(&comp, &value, &err);
      EXPECT_EQ(err, c.err) << c.text;
      if (c.err != 17) {
        EXPECT_EQ(value, c.value) << c.text;
      }
    }
    // QTGPIN accepts whole numbers from 1 and QTGPI2 from 0. A refusal also sets the value to 0,
    // so the earlier 7 does not linger.
    token("7", blocks::kNumber, 7);
    std::int32_t v = -1;
    EXPECT_EQ(QTGPIN(&v), 1);
    token("0", blocks::kNumber, 0);
    EXPECT_EQ(QTGPIN(&v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(QTGPI2(&v), 1);
    token("-1", blocks::kNumber, -1);
    EXPECT_EQ(QTGPI2(&v), 0);
  });
}

// Under TEMPORARY nothing is taken out and the error is one the session
// survives; without it the date variables get the name " NO NAME".
TEST_F(DateDefinitionTest, TakingOutVariables) {
  std::string names;
  // The number is taken by value because DICGET wants an address. It reads the session's
  // dictionary, so it is called only inside a body.
  auto name_of = [&](std::int32_t n) {
    DICGET(&n, w());
    return std::string(CMADIC.NAME, 8);
  };
  run({{"YEAR_"}, {"FIT#12"}, {"X"}}, [&] {
    CMNOBV.TEMPON.set(true);
    std::uint8_t no = 0, yes = 1;
    TGOBDV(&no, &yes, w());
    std::int32_t one = 1;
    TGOBD1(&one, w());
    names = name_of(1) + name_of(2);
  });
  EXPECT_EQ(errors, (Errors{{561, 2, 3}, {571, 2, 3}}));
  EXPECT_EQ(names, "YEAR_   FIT#12  ");
  // Reported for real, the refusal leaves the session going.
  bool went_on = false;
  // Runs without the capture; went_on is set only if control comes back after the error has been
  // reported.
  run({{"YEAR_"}}, [&] {
    CMNOBV.TEMPON.set(true);
    std::uint8_t no = 0, yes = 1;
    TGOBDV(&no, &yes, w());
    went_on = true;
    names = name_of(1);
  }, false);
  EXPECT_TRUE(went_on);
  EXPECT_EQ(names, "YEAR_   ");
  EXPECT_FALSE(fe.messages.empty());
  run({{"YEAR_"}, {"FIT#12"}, {"X"}}, [&] {
    std::uint8_t no = 0, yes = 1;
    TGOBDV(&no, &yes, w());
    names = name_of(1) + name_of(2) + name_of(3);
    TGOBDV(&yes, &no, w());
    names += name_of(2);
  });
  EXPECT_EQ(errors, Errors{});
  // Four fields of 8 characters. The first call takes out YEAR_ and spares FIT#12 and X; the
  // second, with the flags swapped, takes out FIT#12.
  EXPECT_EQ(names, " NO NAMEFIT#12  X        NO NAME");
  EXPECT_EQ(CMNTGO.DROPPED_VARS, 1);
}

// A restored record that names a text variable as YEAR_: the check drops it.
TEST_F(DateDefinitionTest, RestoredRecordWithATextComponent) {
  std::int32_t kept = -1;
  run({{"YEAR_", 4}, {"MONTH_"}}, [&] {
    // From the seventh word on the record holds triples of variable, component and step: (1, 2,
    // 1), (2, 4, 12) and (0, 11, 0) for an absent DATE_.
    const std::vector<std::int32_t> words = {0, 12, 2, 1, 0, 1, 1, 2, 1, 2, 4, 12, 0, 11, 0};
    kernel::time_series_hooks().restore_date_record(words);
    // Read before the check, to show that restoring takes both components as they come and that
    // CHKDDT is what drops the text one.
    kept = CMNTIM.DATE_COMP_COUNT;
    CHKDDT(w());
  });
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(components(), (std::vector<std::int32_t>{4}));
  EXPECT_EQ(errors, Errors{});
  // Steps no writer of ours makes give periodicity 1, not a trap.
  std::int32_t periodicity = 0;
  run({{"YEAR_"}, {"MONTH_"}}, [&] {
    // Both steps are INT32_MIN, whose product or quotient with -1 does not fit an int32.
    const std::vector<std::int32_t> words = {0,  1, 2, -1, 0, 1, 1,          2, INT32_MIN,
                                             2,  4, INT32_MIN, 0, 11, 0};
    kernel::time_series_hooks().restore_date_record(words);
    CMNTIM.PERIOD_EXPLICIT = 0;
    TGDFLT();
    periodicity = CMNTIM.PERIODICITY;
  });
  EXPECT_EQ(periodicity, 1);
}

// The SYLK chart file: a handle of its own unless a user's open file is
// ZEVO.SLK.
TEST_F(DateDefinitionTest, ChartFileHandle) {
  const auto home = std::filesystem::current_path();
  // A writable array, since mkdtemp replaces the X's in place.
  char pattern[] = "/tmp/zevo-ts-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  // ZEVO.SLK is a relative name, so working in the new directory keeps the file out of the
  // caller's.
  std::filesystem::current_path(pattern);
  std::int32_t free_handle = -1, own = -1, taken = -1, named = -1;
  run({}, [&] {
    TGINI1();
    free_handle = CMNTIM.CHART_FILE;
    FINFO(&own, " HRGSLK ");
    // FUNDEF gets a copy, so own keeps the handle for the comparison after the session.
    std::int32_t gone = own;
    FUNDEF(&gone);
    std::int32_t words = CMNIO.NWORDS;
    // Clears the request block but for its first 4 bytes; the word count is read beforehand.
    std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, static_cast<std::size_t>(words) * 4);
    CMNIO.KIND = 1;
    blocks::blank(CMNIO.STDNAM);
    blocks::blank(CMNIO.RECFM);
    blocks::set_text(CMNIO.FNAME, "ZEVO.SLK");
    std::int32_t user = 0, flag = 0, rc = 0, mode = 2;
    FDEFIN2(&user, "MYCHART ", &flag, &rc);
    FOPEN2(&user, &mode, &rc);
    ASSERT_EQ(rc, 0);
    // The user's MYCHART now has ZEVO.SLK open, so this call must leave the chart handle 0 and
    // define no HRGSLK.
    TGINI1();
    taken = CMNTIM.CHART_FILE;
    FINFO(&named, " HRGSLK ");
  });
  // The working directory is restored first, so that the one being removed is no longer in use.
  std::filesystem::current_path(home);
  std::filesystem::remove_all(pattern);
  EXPECT_GT(free_handle, 0);
  EXPECT_EQ(own, free_handle);
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(named, 0);
}

}  // namespace
}  // namespace zevo::ts
