// COMPUTE, IF and SELECT IF end to end: compiled by the transformation
// compiler from their command text, stored as closing the program stores
// it, loaded with OBREPL and run with OBEXEC on case vectors set by the test.
#include <gtest/gtest.h>

#include <cstring>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/casepass/conversion_test_support.h"
#include "engine/casepass/program_test_support.h"
#include "engine/command/command_test_support.h"
#include "engine/transform/assignment_commands.h"
#include "engine/transform/transform_test_support.h"
#include "zevo/parsing.h"

namespace zevo::casepass {
namespace {

using testing::kSysmis;
using Compiler = void (*)(memory::Workspace, std::int32_t, std::int32_t);

class CompiledCommands : public testing::CommandInputTest {
 protected:
  static constexpr std::int32_t kCells = 400000;

  void SetUp() override {
    CommandInputTest::SetUp();
    saved_ = std::make_unique<testing::SavedRunTimeBlocks>();
    fresh();
  }
  // A new workspace, an empty program and the active file X, Y, S.
  void fresh() {
    cells_.assign(kCells, 0);
    std::int32_t n = kCells;
    INMEM(&n, w());
    DIINIT();
    transform::reset_program_state();
    CMNTPM.CURSEC = blocks::kEndCaseSection;
    CMNSYS.DEFFMT[0] = 5;
    CMNSYS.DEFFMT[1] = 8;
    CMNSYS.DEFFMT[2] = 2;
    // The active file: X and Y numeric (slots 1, 2), S a string of 8 (3).
    define("X", 0);
    define("Y", 0);
    define("S", 8);
    CMNOBV.AREA[0] = CMNDIC.HANDLE;
  }
  void TearDown() override {
    capture_.reset();
    saved_.reset();
    CommandInputTest::TearDown();
  }

  std::int32_t* w() { return cells_.data(); }

  void define(const std::string& name, std::int32_t width) {
    transform::define_test_variable(w(), name, width);
  }

  // Compiles TEXT, a command whose name has WORDS words, with COMPILER.
  void compile(const std::string& text, Compiler compiler, int words) {
    batch_input(text + "\n");
    SSCONC(w());
    ASSERT_TRUE(transform::compile_assembled_command(w(), compiler, words)) << text;
    ASSERT_EQ(CMNTPM.CMDERR, 0) << text;
  }

  // Stores and loads the compiled program; errors from here on are captured.
  void load() {
    describe("", 3, 0, 0, 1);
    std::int32_t handle = define_handle("PROGRAM");
    std::int32_t mode = 2, rc = -1;
    FOPEN2(&handle, &mode, &rc);
    ASSERT_EQ(rc, 0);
    CMNGLB.NEXTRA = 0;
    CMNGLB.EDMODE.set(false);  // a batch job: every run-time warning is shown
    capture_.reset();  // hooks nest: the old capture goes first
    capture_ = std::make_unique<kernel::ErrorCapture>();
    ASSERT_EQ(testing::store_and_load(w(), handle), 0);
  }
  static std::int32_t define_handle(std::string_view name) { return FileLayerTest::define(name); }

  double value(std::int32_t slot) const {
    double v;
    std::memcpy(&v, reinterpret_cast<const char*>(cells_.data()) + (CMNGLB.CASVEC + slot - 2) * 8, 8);
    return v;
  }
  void set_value(std::int32_t slot, double v) {
    std::memcpy(reinterpret_cast<char*>(cells_.data()) + (CMNGLB.CASVEC + slot - 2) * 8, &v, 8);
  }
  std::string text(std::int32_t slot) const {
    return std::string(reinterpret_cast<const char*>(cells_.data()) + (CMNGLB.CASVEC + slot - 2) * 8, 8);
  }
  std::vector<std::int32_t> numbers() const {
    std::vector<std::int32_t> out;
    for (const auto& e : capture_->errors) out.push_back(e.number);
    return out;
  }
  void clear() { capture_->errors.clear(); }

  std::vector<std::int32_t> cells_;
  std::unique_ptr<kernel::ErrorCapture> capture_;
  std::unique_ptr<testing::SavedRunTimeBlocks> saved_;
};

struct CaseRun {
  double x;
  double y_before;
  double y_after;
  std::vector<std::int32_t> warnings;
  bool rejected;
};

struct CommandCase {
  const char* text;
  Compiler compiler;
  int words;
  std::vector<CaseRun> cases;
};

TEST_F(CompiledCommands, RunCaseByCase) {
  const CommandCase commands[] = {
      {"COMPUTE Y = X * 2.", transform::compile_compute, 1,
       {{1, 0, 2, {}, false}, {2.5, 0, 5, {}, false}, {kSysmis, 0, kSysmis, {}, false}, {0, 9, 0, {}, false}}},
      {"COMPUTE Y = 0 * X.", transform::compile_compute, 1, {{kSysmis, 9, 0, {}, false}}},
      {"COMPUTE Y = X / 0.", transform::compile_compute, 1,
       {{4, 0, kSysmis, {511}, false}, {kSysmis, 0, kSysmis, {511}, false}}},
      {"COMPUTE Y = X ** 0.5.", transform::compile_compute, 1,
       {{-8, 0, kSysmis, {523}, false}, {16, 0, 4, {}, false}}},
      {"COMPUTE Y = 10 ** X.", transform::compile_compute, 1,
       {{400, 0, kSysmis, {524}, false}, {2, 0, 100, {}, false}}},
      {"COMPUTE Y = 2 ** X.", transform::compile_compute, 1, {{-2000, 7, 0, {}, false}}},
      {"COMPUTE Y = X AND 0.", transform::compile_compute, 1, {{2, 7, 0, {532}, false}}},
      {"COMPUTE Y = X OR 0.", transform::compile_compute, 1, {{2, 7, kSysmis, {532}, false}}},
      {"IF (X > 1) Y = 0.", transform::compile_if, 1,
       {{2, 5, 0, {}, false}, {1, 5, 5, {}, false}, {kSysmis, 5, 5, {}, false}}},
      {"SELECT IF (X < 5).", transform::compile_select_if, 2,
       {{3, 0, 0, {}, false}, {7, 0, 0, {}, true}, {kSysmis, 0, 0, {}, true}}},
  };
  for (const CommandCase& c : commands) {
    SCOPED_TRACE(c.text);
    fresh();
    compile(c.text, c.compiler, c.words);
    load();
    for (const CaseRun& r : c.cases) {
      SCOPED_TRACE(r.x);
      set_value(1, r.x);
      set_value(2, r.y_before);
      CMNOBV.REJECT.set(false);
      clear();
      std::int32_t section = blocks::kEndCaseSection;
      OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
      EXPECT_EQ(value(2), r.y_after);
      EXPECT_EQ(numbers(), r.warnings);
      EXPECT_EQ(static_cast<bool>(CMNOBV.REJECT), r.rejected);
    }
  }
}

TEST_F(CompiledCommands, StringAssignment) {
  compile("COMPUTE S = 'ABC'.", transform::compile_compute, 1);
  load();
  std::memcpy(reinterpret_cast<char*>(cells_.data()) + (CMNGLB.CASVEC + 3 - 2) * 8, "########", 8);
  std::int32_t section = blocks::kEndCaseSection;
  OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
  EXPECT_EQ(text(3), "ABC     ");
}

}  // namespace
}  // namespace zevo::casepass

namespace zevo::casepass {
namespace {

// Functions end to end: COMPUTE compiled from its text, run on one case;
// the numeric target Y or the string target S (8 characters) is checked
// with the warnings the run reported.
TEST_F(CompiledCommands, FunctionsInComputeRunCaseByCase) {
  struct Case {
    const char* text;
    double x;
    double y;                    // checked unless S is given
    std::optional<std::string> s;
    std::vector<std::int32_t> warnings;
  };
  const std::string blanks(8, ' ');
  const Case cases[] = {
      {"COMPUTE Y = MEAN.3(1, 2, X).", kSysmis, kSysmis, {}, {}},
      {"COMPUTE Y = MEAN(1, 2, X).", kSysmis, 1.5, {}, {}},
      {"COMPUTE Y = MEAN.3(X, 2, 3).", 1, 2, {}, {}},
      {"COMPUTE Y = SD(4, X).", kSysmis, kSysmis, {}, {}},
      {"COMPUTE Y = SD.1(X, 7).", 5, std::sqrt(2.0), {}, {}},
      {"COMPUTE Y = MAX.2(X, 3, 4).", 5, 5, {}, {}},
      {"COMPUTE Y = MAX.3(X, 3, 4).", kSysmis, kSysmis, {}, {}},
      {"COMPUTE Y = MOD(X, 3).", -7, -1, {}, {}},
      {"COMPUTE Y = MOD(X, 0).", kSysmis, kSysmis, {}, {614}},
      {"COMPUTE Y = RND(X).", -2.5, -3, {}, {}},
      {"COMPUTE Y = EXP(X).", 710, kSysmis, {}, {612}},
      {"COMPUTE Y = EXP(X).", -800, 0, {}, {}},
      {"COMPUTE Y = INDEX('abcabc', 'xyab', 2).", 0, 1, {}, {}},
      {"COMPUTE Y = RINDEX('abcabc', 'bc').", 0, 5, {}, {}},
      {"COMPUTE Y = LENGTH(CONCAT(LPAD('a', 200), LPAD('b', 100))).", 0, 255, {}, {605}},
      {"COMPUTE Y = NUMBER('12.5', F8.1).", 0, 12.5, {}, {}},
      {"COMPUTE Y = NUMBER('1x', F2).", 0, kSysmis, {}, {1102}},
      {"COMPUTE S = SUBSTR('abc', 4).", 0, 0, blanks, {607}},
      {"COMPUTE S = SUBSTR('abcdef', 2, 3).", 0, 0, "bcd     ", {}},
      {"COMPUTE S = UPCASE('abc').", 0, 0, "ABC     ", {}},
      {"COMPUTE S = MAX('b', 'c', 'a').", 0, 0, "c       ", {}},
      {"COMPUTE S = LPAD('abc', 5, '*').", 0, 0, "**abc   ", {}},
      {"COMPUTE S = RPAD('ab', 4, 'xy').", 0, 0, blanks, {621}},
      {"COMPUTE S = STRING(X, F6.2).", 12.5, 0, " 12.50  ", {}},
      {"COMPUTE S = CONCAT(STRING(X, F2), 'ab').", 7, 0, " 7ab    ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fresh();
    compile(c.text, transform::compile_compute, 1);
    load();
    set_value(1, c.x);
    set_value(2, -1.0);
    std::memcpy(reinterpret_cast<char*>(cells_.data()) + (CMNGLB.CASVEC + 3 - 2) * 8, "########", 8);
    clear();
    std::int32_t section = blocks::kEndCaseSection;
    OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
    if (c.s) {
      EXPECT_EQ(text(3), *c.s);
    } else if (c.y == kSysmis) {
      EXPECT_EQ(value(2), kSysmis);
    } else {
      EXPECT_NEAR(value(2), c.y, 1e-12);
    }
    EXPECT_EQ(numbers(), c.warnings);
  }
}

// Every numeric format of the format table in STRING, and in NUMBER where
// the type has an input conversion: STRING writes what the output
// conversion writes, and NUMBER reads it back to the value.
TEST_F(CompiledCommands, NumberAndStringTakeEveryFormatOfTheTable) {
  for (const conversion_testing::TableFormat& f : conversion_testing::table_formats()) {
    if (f.text) continue;  // NUMBER and STRING refuse string formats (4318)
    SCOPED_TRACE(f.name);
    fresh();
    define("L", 40);  // slots 4 .. 8
    const std::string format = f.name + std::to_string(f.width);
    compile("COMPUTE L = STRING(X, " + format + ").", transform::compile_compute, 1);
    if (f.readable) compile("COMPUTE Y = NUMBER(L, " + format + ").", transform::compile_compute, 1);
    load();
    set_value(1, f.value);
    set_value(2, -1.0);
    clear();
    std::int32_t section = blocks::kEndCaseSection;
    OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
    const conversion_testing::Written field = conversion_testing::sample_field(f);
    ASSERT_EQ(field.ierr, 0);
    const std::string l(reinterpret_cast<const char*>(cells_.data()) + (CMNGLB.CASVEC + 4 - 2) * 8, 40);
    EXPECT_EQ(l, field.text + std::string(40 - field.text.size(), ' '));
    if (f.readable) {
      EXPECT_EQ(value(2), f.value) << "from '" << field.text << "'";
    }
    EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
  }
}

// LAG(X, 2) over four cases: the first two read the buffer's initial
// system-missing values, the later ones the value of two cases before.
// The buffer lies in the scratch area, whose size closing the program
// records; the test gives it room for the buffer in its place.
TEST_F(CompiledCommands, LagReadsTwoCasesBack) {
  compile("COMPUTE Y = LAG(X, 2).", transform::compile_compute, 1);
  CMNOBV.NSCRAR = 10;
  load();
  const double xs[] = {10, 20, 30, 40};
  const double ys[] = {kSysmis, kSysmis, 10, 20};
  for (std::int32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k + 1);
    CMNOBV.NCREAD = k + 1;
    set_value(1, xs[k]);
    std::int32_t section = blocks::kEndCaseSection;
    OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
    EXPECT_EQ(value(2), ys[k]);
  }
}

}  // namespace
}  // namespace zevo::casepass

#include "engine/transform/program_sections.h"
#include "engine/transform/value_list_commands.h"

namespace zevo::casepass {
namespace {

// RECODE and COUNT run case by case on X (user-missing 9), Y and S: each
// command with the values before and the value of its target after.
TEST_F(CompiledCommands, RecodeAndCountRunCaseByCase) {
  struct Run {
    double x, y_before, y_after;
    std::string s = "        ";
  };
  struct Case {
    const char* text;
    Compiler compiler;
    std::vector<Run> runs;
  };
  const Case cases[] = {
      // The first specification that matches wins; no match keeps the value.
      {"RECODE X (1 THRU 5 = 1) (3 = 2) INTO Y.", transform::compile_recode, {{3, 7, 1}, {6, 7, 7}, {kSysmis, 7, 7}}},
      {"RECODE X (LO THRU 0 = 0) (HI = 5) INTO Y.", transform::compile_recode, {{-4, 7, 0}, {0, 7, 0}, {0.5, 7, 7}}},
      // MISSING takes the system-missing value and X's user-missing 9.
      {"RECODE X (MISSING = 1) (ELSE = COPY) INTO Y.", transform::compile_recode,
       {{kSysmis, 7, 1}, {9, 7, 1}, {8, 7, 8}}},
      {"COUNT Y = X (1 THRU 3) X (2).", transform::compile_count, {{2, 0, 2}, {3, 0, 1}, {4, 0, 0}}},
      {"COUNT Y = X (MISSING).", transform::compile_count, {{9, 0, 1}, {kSysmis, 0, 1}, {8, 0, 0}}},
      {"COUNT Y = X (SYSMIS).", transform::compile_count, {{9, 0, 0}, {kSysmis, 0, 1}}},
      // Strings: a literal shorter than the variable matches when the rest
      // is blank; "ABC" is not "AB".
      {"COUNT Y = S ('AB').", transform::compile_count, {{0, 0, 1, "AB      "}, {0, 0, 0, "ABC     "}}},
      {"RECODE S ('AB' = 1) (CONVERT) INTO Y.", transform::compile_recode,
       {{0, 7, 1, "AB      "}, {0, 7, 12, " 12     "}, {0, 7, 7, "x1      "}, {0, 7, 7, "ABC     "}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fresh();
    std::int32_t x = 1;
    DICGET(&x, w());
    CMNDIC.MISCOD = 1;
    CMNDIC.MISVAL[0] = 9;
    std::int32_t expected = 0;
    DICPUT(&x, &expected, w());
    compile(c.text, c.compiler, 1);
    load();
    for (const Run& r : c.runs) {
      SCOPED_TRACE(r.x);
      set_value(1, r.x);
      set_value(2, r.y_before);
      std::memcpy(reinterpret_cast<char*>(cells_.data()) + (CMNGLB.CASVEC + 3 - 2) * 8, r.s.data(), 8);
      clear();
      std::int32_t section = blocks::kEndCaseSection;
      OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
      EXPECT_EQ(value(2), r.y_after);
      EXPECT_EQ(numbers(), std::vector<std::int32_t>{});
    }
  }
}

// String targets: a literal is cut or blank-filled to the target's width,
// COPY copies the source.
TEST_F(CompiledCommands, RecodeStringTargets) {
  define("T", 4);
  compile("RECODE S ('AB' = 'LONGER') ('CD' = 'Q') (ELSE = COPY) INTO T.", transform::compile_recode, 1);
  load();
  const struct {
    const char* s;
    const char* t;
  } cases[] = {{"AB      ", "LONG"}, {"CD      ", "Q   "}, {"WXYZ    ", "WXYZ"}};
  for (const auto& c : cases) {
    std::memcpy(reinterpret_cast<char*>(cells_.data()) + (CMNGLB.CASVEC + 3 - 2) * 8, c.s, 8);
    std::int32_t section = blocks::kEndCaseSection;
    OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
    EXPECT_EQ(text(4).substr(0, 4), c.t) << c.s;
  }
}

// MISSING matches only the system-missing value of a scratch variable,
// though its slot number would name X, whose user-missing value it holds.
TEST_F(CompiledCommands, CountMissingOfAScratchVariableIsSystemMissingOnly) {
  std::int32_t x = 1;
  DICGET(&x, w());
  CMNDIC.MISCOD = 1;
  CMNDIC.MISVAL[0] = 9;
  std::int32_t expected = 0;
  DICPUT(&x, &expected, w());
  compile("COMPUTE #S = 9.", transform::compile_compute, 1);
  compile("COUNT Y = #S (MISSING) X (MISSING).", transform::compile_count, 1);
  CMNOBV.NSCRAR = 10;
  load();
  set_value(1, 9);
  std::int32_t section = blocks::kEndCaseSection;
  OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
  EXPECT_EQ(value(2), 1.0);
}

// An item the executors do not know is internal error 4002, and the run
// ends there.
TEST_F(CompiledCommands, UnknownListItemIs4002) {
  const struct {
    const char* text;
    Compiler compiler;
  } cases[] = {{"COUNT Y = X (1).", transform::compile_count}, {"RECODE X (1 = 2).", transform::compile_recode}};
  for (const auto& [text, compiler] : cases) {
    SCOPED_TRACE(text);
    fresh();
    compile(text, compiler, 1);
    // The value item SNGC becomes SNGV, an operation of the same size.
    const memory::Workspace ws(w());
    std::int32_t next = CMNOBV.FSTBLK[blocks::kEndCaseSection - 1] + transform::kBlockHeaderCells;
    std::int32_t block = CMNOBV.FSTBLK[blocks::kEndCaseSection - 1], end = 0, at = 0;
    while (transform::read_op(ws, next, block, end, &at) != 0) {
      if (cells_[static_cast<std::size_t>(at - 1)] == testing::op_codes::SNGC) {
        cells_[static_cast<std::size_t>(at - 1)] = testing::op_codes::SNGV;
        break;
      }
    }
    load();
    set_value(1, 1);
    set_value(2, 5);
    std::int32_t section = blocks::kEndCaseSection;
    OBEXEC(reinterpret_cast<double*>(w()), w(), w(), &section);
    ASSERT_FALSE(capture_->errors.empty());
    EXPECT_EQ(capture_->errors.front().number, 4002);
    EXPECT_EQ(capture_->errors.front().level, 5);
  }
}

}  // namespace
}  // namespace zevo::casepass
