// _DIC_MOD and _DEDATA: each edit read from a batch input and run on a
// dictionary built for it, checked by the entries it leaves, the settings
// it renumbers and the messages it reports; and whole sessions of the
// scripted front end for the notices the data editor gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/command_test_support.h"
#include "engine/command/editor_commands.h"
#include "engine/kernel/error_report.h"
#include "engine/transform/transform_test_support.h"
#include "frontend/scripted_front_end.h"
#include "zevo/dictionary.h"
#include "zevo/frontend_link.h"
#include "zevo/parsing.h"
#include "zevo/workspace.h"

namespace zevo::testing {
namespace {

using command::position_after_move;
using kernel::ReportedError;
using Errors = std::vector<ReportedError>;

// The renumbering rule of a move, by the cases of its table.
TEST(PositionAfterMove, Table) {
  // The block takes the places just before TARGET and the entries it passes close the gap. With
  // 2..3 before 6 the block is two long, so 4 and 5 drop to 2 and 3, and 2 lands on 6 - 2 = 4.
  // TARGET keeps its number when it lies after the block (6 stays 6) and is pushed up when it lies
  // before it (2 becomes 4 when 5..6 move there).
  struct Case {
    std::int32_t first, last, target, position, expected;
  } cases[] = {
      {5, 6, 2, 5, 2}, {5, 6, 2, 6, 3}, {5, 6, 2, 2, 4}, {5, 6, 2, 3, 5}, {5, 6, 2, 4, 6},  // target before
      {5, 6, 2, 1, 1}, {5, 6, 2, 7, 7},
      {2, 3, 6, 2, 4}, {2, 3, 6, 3, 5}, {2, 3, 6, 4, 2}, {2, 3, 6, 5, 3}, {2, 3, 6, 6, 6},  // target after
      {2, 3, 6, 1, 1},
      {4, 4, 1, 4, 1}, {4, 4, 1, 1, 2}, {4, 4, 1, 3, 4},  // one entry to the front
      {1, 2, 5, 1, 3}, {1, 2, 5, 4, 2}, {1, 2, 5, 5, 5},  // to the end of 4 entries (COUNT + 1)
  };
  for (const Case& c : cases)
    EXPECT_EQ(position_after_move(c.first, c.last, c.target, c.position), c.expected)
        << c.first << ".." << c.last << " before " << c.target << ", entry " << c.position;
}

// The commands work on global blocks, so the fixture keeps copies of the three it changes most and
// puts them back after each test. CMNDLK is not among them: a test that sets LOCKED has to clear
// it itself.
class DictionaryEdit : public CommandInputTest {
 protected:
  void SetUp() override {
    CommandInputTest::SetUp();
    saved_obv_ = CMNOBV;
    saved_glb_ = CMNGLB;
    saved_sys_ = CMNSYS;
  }
  // Restored before the base class tears down, the reverse of the order in SetUp.
  void TearDown() override {
    CMNOBV = saved_obv_;
    CMNGLB = saved_glb_;
    CMNSYS = saved_sys_;
    CommandInputTest::TearDown();
  }

  // A workspace of SIZE cells whose active dictionary has the variables
  // NAMES (numeric, or strings of the widths given), no settings.
  void fresh(const std::vector<std::pair<std::string, int>>& names, std::int32_t size = 100000) {
    // The assignment may move the vector's storage, so a pointer taken from w() before a call of
    // fresh() must not be used after it.
    cells_.assign(static_cast<std::size_t>(size), 0);
    INMEM(&size, w());
    DIINIT();
    // The default numeric format in three parts: 5, 8, 2 stands for the packed value (5 << 16) +
    // (8 << 8) + 2.
    CMNSYS.DEFFMT[0] = 5, CMNSYS.DEFFMT[1] = 8, CMNSYS.DEFFMT[2] = 2;
    // Settings left by an earlier case would name variables of a dictionary that is gone, so each
    // of them goes back to 0, which means none.
    CMNGLB.WGTVAR = CMNGLB.WGTCOM = 0;
    CMNOBV.PASFLT = CMNOBV.PRMFLT = 0;
    CMNGLB.NSPLIT = CMNGLB.NSPLCM = 0;
    std::fill(std::begin(CMNGLB.SPLVAR), std::end(CMNGLB.SPLVAR), 0);
    std::fill(std::begin(CMNGLB.SPLCOM), std::end(CMNGLB.SPLCOM), 0);
    CMNOBV.TEMPON.set(false);
    for (const auto& [name, width] : names) put(name, width);
    // DICGNV brings CMNDIC.NENTRY up to date; NVINPT has to equal it before an edit, since the
    // tests compare the two again afterwards.
    DICGNV(w());
    CMNOBV.NVINPT = CMNDIC.NENTRY;
  }

  void put(const std::string& name, int width) { transform::define_test_variable(w(), name, width); }

  // Asked for at every call and not kept, because fresh() can move the cells.
  std::int32_t* w() { return cells_.data(); }

  // Runs TEXT as the dispatcher runs _DIC_MOD (or _DEDATA); the errors.
  Errors run(const std::string& text, bool editor_data = false) {
    // Cleared first so that the result holds the messages of this one command, not those of the
    // run before it.
    capture.errors.clear();
    batch_input(text + "\n");
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    if (editor_data)
      command::take_editor_data(w());
    else
      command::edit_dictionary(w());
    return capture.errors;
  }

  // The entries as "NAME:width", continuation entries as "-".
  std::string entries() {
    // Writes the dictionary as one line of text, so that a single comparison checks names, widths
    // and order. A string takes one entry for each eight characters begun: LONG of width 20 takes
    // three and is written "LONG:20 - -".
    std::string out;
    DICGNV(w());
    // Kept in a local because DICGET fills the same CMNDIC block inside the loop.
    const std::int32_t count = CMNDIC.NENTRY;
    for (std::int32_t n = 1; n <= count; ++n) {
      // DICGET gets the address of a copy, so the loop counter cannot be changed by the call.
      std::int32_t k = n;
      DICGET(&k, w());
      if (!out.empty()) out += ' ';
      // A negative width marks an entry that continues the string before it; it has no name of its
      // own to show.
      if (CMNDIC.WIDTH < 0) {
        out += '-';
        continue;
      }
      // NAME is eight characters padded with blanks and without a closing zero, hence the explicit
      // length. For a name of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the
      // whole text is erased.
      std::string name(CMADIC.NAME, 8);
      name.erase(name.find_last_not_of(' ') + 1);
      out += name + ":" + std::to_string(CMNDIC.WIDTH);
    }
    return out;
  }

  std::vector<std::int32_t> cells_;
  blocks::CmnObv saved_obv_;
  blocks::CmnGlb saved_glb_;
  blocks::CmnSys saved_sys_;
};

// Six numbers fill six entries, so 6 is the last position that can be deleted or retyped, and 7
// the last place for an insertion or a move's target.
const std::vector<std::pair<std::string, int>> kSix = {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}, {"F", 0}};

// Every refusal by its number, the dictionary unchanged by each; LOCKED:
// transformations are pending.
TEST_F(DictionaryEdit, RefusalsLeaveTheDictionaryWhole) {
  // The limits are tried from both sides: /INS 8 and /INS 0 are refused with 2107, while /INS 7
  // passes that check and reaches 104 when locked. The last case shows the order of the checks, as
  // an unknown subcommand gives 2103 even with transformations pending. A move's target may not be
  // the first entry of its own block either (3 5 3 gives 2112).
  struct Case {
    const char* text;
    std::int32_t number;
    bool locked = false;
  } cases[] = {
      {"_DIC_MOD INSERT 1 X 0.", 2101},
      {"_DIC_MOD.", 2101},
      {"_DIC_MOD / 3.", 2102},
      {"_DIC_MOD /SWAP 1 2.", 2103},
      {"_DIC_MOD /DELETE 1 2 3.", 2104},
      {"_DIC_MOD /DELETE X.", 2105},
      {"_DIC_MOD /INSERT 1.5 X 0.", 2106},
      {"_DIC_MOD /INS 8 X 0.", 2107},
      {"_DIC_MOD /INS 0 X 0.", 2107},
      {"_DIC_MOD /INS 1 X 256.", 2107},
      {"_DIC_MOD /DELETE 3 2.", 2107},
      {"_DIC_MOD /MOVE 1 2 8.", 2107},
      {"_DIC_MOD /INSERT 1 5 0.", 2108},
      {"_DIC_MOD /INSERT 1 #X 0.", 2109},
      {"_DIC_MOD /INSERT 1 $X 0.", 2109},
      {"_DIC_MOD /INSERT 1 TOOLONGNAME 0.", 2109},
      {"_DIC_MOD /INSERT 1 C 0.", 2110},
      {"_DIC_MOD /INSERT 1 X 0 Y.", 2111},
      {"_DIC_MOD /MOVE 3 5 4.", 2112},
      {"_DIC_MOD /MOVE 3 5 3.", 2112},
      {"_DIC_MOD /MOVE 1 2 5 6.", 2113},
      {"_DIC_MOD /MODTYPE 1 8 9.", 2114},
      {"_DIC_MOD /MODTYPE 7 8.", 2107},
      {"_DIC_MOD /INS 7 X 0.", 104, true},
      {"_DIC_MOD /DELETE 2 6.", 104, true},
      {"_DIC_MOD /MOVE 6 6 1.", 104, true},
      {"_DIC_MOD /MODTYPE 3 20.", 104, true},
      {"_DIC_MOD /SWAP 1 2.", 2103, true},
  };
  for (const Case& c : cases) {
    fresh(kSix);
    // The weight stands on entry 3 so that a refused edit which had already renumbered it would
    // show: an insertion at 1 would have made it 4.
    CMNGLB.WGTVAR = CMNGLB.WGTCOM = 3;
    CMNDLK.LOCKED = c.locked ? 1 : 0;
    const std::string before = entries();
    // The whole list is compared, so a second message for the same refusal fails the test as well.
    EXPECT_EQ(run(c.text), (Errors{{c.number, 3, -4}})) << c.text;
    // Cleared at once, since TearDown does not restore CMNDLK and the lock would reach the tests
    // that follow.
    CMNDLK.LOCKED = 0;
    EXPECT_EQ(entries(), before) << c.text;
    EXPECT_EQ(CMNGLB.WGTVAR, 3) << c.text;
  }
}

// The edits and the settings they renumber or drop.
TEST_F(DictionaryEdit, EditsKeepSettingsInStep) {
  // Entry numbers, with 0 for a setting that is off. SPLITS is the number of split variables in
  // force and SPLIT the list itself, which may hold more than SPLITS entries.
  struct Settings {
    std::int32_t weight = 0, permanent_weight = 0, pass_filter = 0, permanent_filter = 0, splits = 0;
    std::vector<std::int32_t> split;
  };
  // A setting follows its variable. /MODTYPE 2 24 makes one entry into three, so a weight on 4
  // goes to 6, a filter on 5 to 7 and a split on 6 to 8, while the split on 1 stays. /DEL 1 2
  // takes two off each later number: a weight on 4 goes to 2. A setting whose variable is deleted,
  // or retyped to another width, goes to 0, and one lost split variable ends the whole split.
  struct Case {
    const char* what;
    const char* text;
    Settings before, after;
    std::string entries;
    // The notices in the order reported. A permanent setting that alone names the variable has a
    // number of its own: 2122 for a deleted filter and 2120 for a retyped weight, where a current
    // weight gives 2115 or 2119.
    Errors errors;
    // With TEMPORARY in force the loss of a split variable adds the notice 2118 to 2117.
    bool temporary = false;
  } cases[] = {
      {"insert before the weight", "_DIC_MOD /INS 3 NEW 0.", {3, 3, 0, 0, 0, {}}, {4, 4, 0, 0, 0, {}},
       "A:0 B:0 NEW:0 C:0 D:0 E:0 F:0", {}},
      {"insert at COUNT + 1 appends", "_DIC_MOD /INSERT 7 NEW 4.", {6, 6, 6, 6, 1, {6}}, {6, 6, 6, 6, 1, {6}},
       "A:0 B:0 C:0 D:0 E:0 F:0 NEW:4", {}},
      {"a width of 20 takes three entries", "_DIC_MOD /INSERT 2 LONG 20.", {2, 0, 1, 5, 2, {1, 4}},
       {5, 0, 1, 8, 2, {1, 7}}, "A:0 LONG:20 - - B:0 C:0 D:0 E:0 F:0", {}},
      {"move 5, 6 before 2: a filter on 3 goes to 5", "_DIC_MOD /MOVE 5 6 2.", {0, 0, 3, 3, 0, {}},
       {0, 0, 5, 5, 0, {}}, "A:0 E:0 F:0 B:0 C:0 D:0", {}},
      {"move 2, 3 before 6: weight on 5 to 3, on 6 stays", "_DIC_MOD /MOVE 2 3 6.", {5, 6, 0, 0, 2, {2, 6}},
       {3, 6, 0, 0, 2, {4, 6}}, "A:0 D:0 E:0 B:0 C:0 F:0", {}},
      {"move to the end", "_DIC_MOD /MOVE 1 1 7.", {1, 6, 0, 0, 0, {}}, {6, 5, 0, 0, 0, {}},
       "B:0 C:0 D:0 E:0 F:0 A:0", {}},
      {"delete after every setting", "_DIC_MOD /DELETE 5 6.", {4, 4, 4, 4, 1, {4}}, {4, 4, 4, 4, 1, {4}},
       "A:0 B:0 C:0 D:0", {}},
      {"delete before the settings", "_DIC_MOD /DEL 1 2.", {4, 5, 6, 6, 2, {3, 6}}, {2, 3, 4, 4, 2, {1, 4}},
       "C:0 D:0 E:0 F:0", {}},
      {"delete the weight and the filters", "_DIC_MOD /DELETE 2 3.", {2, 2, 3, 3, 0, {}}, {0, 0, 0, 0, 0, {}},
       "A:0 D:0 E:0 F:0", {{2115, 1, 2}, {2116, 1, 2}, {2121, 1, 2}}},
      {"delete a permanent filter that the pass filter does not name", "_DIC_MOD /DELETE 2 2.",
       {0, 0, 5, 2, 0, {}}, {0, 0, 4, 0, 0, {}}, "A:0 C:0 D:0 E:0 F:0", {{2122, 1, 2}}},
      {"delete a split variable", "_DIC_MOD /DELETE 3 3.", {0, 0, 0, 0, 3, {1, 3, 5}}, {0, 0, 0, 0, 0, {1}},
       "A:0 B:0 D:0 E:0 F:0", {{2117, 1, 2}}},
      {"delete a split variable under TEMPORARY", "_DIC_MOD /DELETE 1 1.", {0, 0, 0, 0, 1, {1}},
       {0, 0, 0, 0, 0, {}}, "B:0 C:0 D:0 E:0 F:0", {{2117, 1, 2}, {2118, 1, 2}}, true},
      {"retype to the same width", "_DIC_MOD /MODTYPE 2 0.", {2, 2, 2, 2, 1, {2}}, {2, 2, 2, 2, 1, {2}},
       "A:0 B:0 C:0 D:0 E:0 F:0", {}},
      {"retype the weight from 0 to 8", "_DIC_MOD /MODTYPE 3 8.", {3, 3, 4, 4, 1, {5}}, {0, 0, 4, 4, 1, {5}},
       "A:0 B:0 C:8 D:0 E:0 F:0", {{2119, 1, 2}}},
      {"retype the filters", "_DIC_MOD /MOD 3 4.", {0, 0, 3, 3, 0, {}}, {0, 0, 0, 0, 0, {}},
       "A:0 B:0 C:4 D:0 E:0 F:0", {{2123, 1, 2}}},
      {"retype a permanent weight the current one does not name", "_DIC_MOD /MODTYPE 1 8.",
       {2, 1, 0, 0, 0, {}}, {2, 0, 0, 0, 0, {}}, "A:8 B:0 C:0 D:0 E:0 F:0", {{2120, 1, 2}}},
      {"retype to more cells moves later settings, splits too", "_DIC_MOD /MODTYPE 2 24.",
       {4, 4, 5, 5, 2, {1, 6}}, {6, 6, 7, 7, 2, {1, 8}}, "A:0 B:24 - - C:0 D:0 E:0 F:0", {}},
      {"retype a split variable ends the split", "_DIC_MOD /MODTYPE 4 16.", {0, 0, 0, 0, 3, {1, 4, 6}},
       {0, 0, 0, 0, 0, {1}}, "A:0 B:0 C:0 D:16 - E:0 F:0", {{2117, 1, 2}}},
  };
  for (const Case& c : cases) {
    fresh(kSix);
    // Called after fresh(), which puts the same settings to zero.
    const auto set = [](const Settings& s) {
      CMNGLB.WGTVAR = s.weight, CMNGLB.WGTCOM = s.permanent_weight;
      CMNOBV.PASFLT = s.pass_filter, CMNOBV.PRMFLT = s.permanent_filter;
      CMNGLB.NSPLIT = CMNGLB.NSPLCM = s.splits;
      // The list is zeroed first so that the places after the copied entries are 0, then copied
      // whole to the permanent list.
      std::fill(std::begin(CMNGLB.SPLVAR), std::end(CMNGLB.SPLVAR), 0);
      std::copy(s.split.begin(), s.split.end(), CMNGLB.SPLVAR);
      std::copy(std::begin(CMNGLB.SPLVAR), std::end(CMNGLB.SPLVAR), CMNGLB.SPLCOM);
    };
    set(c.before);
    // Set after fresh(), which turns it off.
    CMNOBV.TEMPON.set(c.temporary);
    EXPECT_EQ(run(c.text), c.errors) << c.what;
    EXPECT_EQ(entries(), c.entries) << c.what;
    EXPECT_EQ(CMNGLB.WGTVAR, c.after.weight) << c.what;
    EXPECT_EQ(CMNGLB.WGTCOM, c.after.permanent_weight) << c.what;
    EXPECT_EQ(CMNOBV.PASFLT, c.after.pass_filter) << c.what;
    EXPECT_EQ(CMNOBV.PRMFLT, c.after.permanent_filter) << c.what;
    // Both split lists start alike and change alike.
    for (const auto& [count, list] : {std::pair{CMNGLB.NSPLIT, CMNGLB.SPLVAR}, std::pair{CMNGLB.NSPLCM, CMNGLB.SPLCOM}}) {
      EXPECT_EQ(count, c.after.splits) << c.what;
      // Compares as many entries as are in force. After a dropped split the count is 0 and
      // whatever the list still holds is not looked at.
      for (std::int32_t k = 0; k < c.after.splits; ++k)
        EXPECT_EQ(list[k], c.after.split[static_cast<std::size_t>(k)]) << c.what << ", split entry " << k + 1;
    }
    // NVINPT has to follow each change in the number of entries: from 6 it goes to 9 when LONG of
    // width 20 is inserted and to 4 when two entries are deleted.
    DICGNV(w());
    EXPECT_EQ(CMNOBV.NVINPT, CMNDIC.NENTRY) << c.what;
  }
}

// An inserted number takes the default numeric format as SET FORMAT left
// it; a string A of its width; neither has labels or missing values.
TEST_F(DictionaryEdit, InsertedFormats) {
  fresh(kSix);
  // Chosen to differ from the 8 and 2 that fresh() sets, so that a command with a fixed format, or
  // one taken too early, fails.
  CMNSYS.DEFFMT[0] = 5, CMNSYS.DEFFMT[1] = 10, CMNSYS.DEFFMT[2] = 3;
  // Turned off here to show that the insertion itself turns it on.
  CMNSYS.DATDEF.set(false);
  ASSERT_EQ(run("_DIC_MOD /INSERT 1 N 0."), Errors{});
  EXPECT_TRUE(CMNSYS.DATDEF);
  ASSERT_EQ(run("_DIC_MOD /INSERT 2 S 12."), Errors{});
  std::int32_t n = 1;
  DICGET(&n, w());
  // A format is packed as type, width and decimals: 5, 10, 3 gives 327680 + 2560 + 3 = 330243.
  EXPECT_EQ(CMNDIC.PRTFMT, (5 << 16) + (10 << 8) + 3);
  EXPECT_EQ(CMNDIC.WRTFMT, CMNDIC.PRTFMT);
  n = 2;
  DICGET(&n, w());
  // Type 1 with width 12 and no decimals: 65536 + 3072 = 68608.
  EXPECT_EQ(CMNDIC.PRTFMT, (1 << 16) + (12 << 8));
  EXPECT_EQ(CMNDIC.MISCOD, 0);
  EXPECT_EQ(CMNDIC.VLSNUM, 0);
  EXPECT_EQ(entries(), "N:0 S:12 - A:0 B:0 C:0 D:0 E:0 F:0");
}

// A /MODTYPE whose new cells find no room reports the insertion's status
// and leaves the dictionary whole: the variable is not lost. So does a
// /MOVE.
TEST_F(DictionaryEdit, FailedInsertionLosesNothing) {
  // Thirty-two variables fill the dictionary's first block; of the rest of
  // the workspace only GAP cells are left, the least that keeps the command
  // as a stream, so that no new block can be had.
  std::vector<std::pair<std::string, int>> names;
  for (int k = 1; k <= 32; ++k) names.push_back({"V" + std::to_string(k), 0});
  for (const char* text : {"_DIC_MOD /MODTYPE 5 24.", "_DIC_MOD /MOVE 1 3 10."}) {
    // Starts as the error that makes the search below go on, so that its first round is run.
    Errors errors{{2100, 3, -4}};
    std::string before;
    // Tries gaps of 2, 4, 6 and so on while the command fails with 2100, which is too early for
    // this test. The first other result ends the search; if none comes below 400, the check for
    // 453 after the loop fails.
    for (std::int32_t gap = 2; gap < 400 && errors == Errors{{2100, 3, -4}}; gap += 2) {
      // Built anew for every gap, because the round before used up the workspace.
      fresh(names, 20000);
      // A /MODTYPE 5 24 carried through would move this weight to 12, and one stopped after
      // removing entry 5 would leave it at 9.
      CMNGLB.WGTVAR = 10;
      // Taken before the workspace is filled, while there is still room.
      before = entries();
      std::int32_t held = 0, unit = 4, size = 4, got = 0, count = gap;
      // The gap is reserved first, the loop then takes what remains until a request yields
      // nothing, and freeing the gap leaves just those cells. Taking the rest first would leave no
      // gap to free.
      GETMEM(&held, &unit, &count, &size, &got, w());
      for (int k = 0; k < 1000; ++k) {
        // Both are set again in each round, as GETMEM gets their addresses.
        std::int32_t index = 0, all = -1;
        GETMEM(&index, &unit, &all, &size, &got, w());
        if (got == 0) break;
      }
      FREMEM(&held, &unit, &size, &count, w());
      errors = run(text);
    }
    EXPECT_EQ(errors, (Errors{{453, 3, -4}})) << text;
    EXPECT_EQ(entries(), before) << text;
    EXPECT_EQ(CMNGLB.WGTVAR, 10) << text;
  }
}

TEST_F(DictionaryEdit, DeletingEverythingEndsTheActiveFile) {
  fresh(kSix);
  // A value other than the expected 1, so that the check after the deletion proves the command
  // changed it.
  CMNSYS.PSTATE = 3;
  EXPECT_EQ(run("_DIC_MOD /DELETE 1 6."), Errors{});
  EXPECT_EQ(CMNSYS.PSTATE, 1);
  DICGNV(w());
  EXPECT_EQ(CMNDIC.NENTRY, 0);
}

TEST_F(DictionaryEdit, EditorData) {
  struct Case {
    const char* text;
    Errors errors;
    bool compressed;
  } cases[] = {
      {"_DEDATA.", {}, false},
      {"_DEDATA /COMP.", {}, true},
      {"_DEDATA /COMPRESS.", {}, true},
      {"_DEDATA /X.", {{2103, 3, -4}}, false},
      {"_DEDATA COMPRESS.", {{2101, 3, -4}}, false},
      {"_DEDATA / 1.", {{2102, 3, -4}}, false},
  };
  for (const Case& c : cases) {
    fresh(kSix);
    // Each field starts at something other than what a successful command leaves: the opposite
    // compression, no work file, five cases. A command that forgot one of them would be caught.
    CMNSYS.CMPWRK.set(!c.compressed);
    CMNSYS.WRKFIL.set(false);
    CMNSYS.NCASES = 5;
    const std::int32_t input = CMNSYS.INHDL;
    EXPECT_EQ(run(c.text, true), c.errors) << c.text;
    // A refused command must leave the input and the case count as they were; the checks below
    // hold for accepted commands.
    if (!c.errors.empty()) {
      EXPECT_EQ(CMNSYS.INHDL, input) << c.text;
      EXPECT_EQ(CMNSYS.NCASES, 5) << c.text;
      continue;
    }
    EXPECT_EQ(CMNSYS.INHDL, CMNSYS.PSEHDL) << c.text;
    EXPECT_EQ(static_cast<bool>(CMNSYS.CMPWRK), c.compressed) << c.text;
    EXPECT_TRUE(CMNSYS.WRKFIL) << c.text;
    EXPECT_EQ(CMNSYS.NCASES, -1) << c.text;
    EXPECT_FALSE(CMNOBV.NOCASE) << c.text;
  }
}

// Whole sessions: the notices the data editor gets, and the editor's cases
// read as the active file.
struct Session {
  std::vector<frontend::Message> sent;
  std::vector<std::string> console;
};

// Lines and answers are queued before the run. The CHUNKS go out as the answers to data requests,
// in order, and each SYNC the engine sends is answered at once with a SYNCACK.
Session run_session(const std::vector<std::string>& lines, const std::vector<std::vector<std::uint8_t>>& chunks = {}) {
  frontend::ScriptedFrontEnd fe;
  for (const std::string& line : lines) fe.queue_line(line);
  for (const auto& chunk : chunks) fe.queue_answer(IPCT_DATA, {0, chunk});
  fe.on_put = [&](const frontend::Message& m) {
    if (m.type == IPCT_SYNC) fe.queue_answer(IPCT_SYNCACK, {0, {}});
  };
  fe.run();
  Session s;
  // Copied out because the front end ends with this function.
  s.sent = fe.messages;
  for (const frontend::Message& m : fe.messages)
    if (m.type == IPCT_CONSOLE) s.console.emplace_back(m.text());
  return s;
}

// The layout of numbers in a message: four bytes each, lowest first, so 4 becomes 4, 0, 0, 0. The
// step through an unsigned type keeps the shift well defined for negative values.
std::vector<std::uint8_t> int32s(std::initializer_list<std::int32_t> values) {
  std::vector<std::uint8_t> out;
  for (std::int32_t v : values)
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
  return out;
}

// The messages of TYPES in the order sent, each as its type and payload.
std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> of_types(const Session& s,
                                                                         std::vector<std::int32_t> types) {
  std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> out;
  for (const frontend::Message& m : s.sent)
    if (std::find(types.begin(), types.end(), m.type) != types.end()) out.push_back({m.type, m.data});
  return out;
}

// One case of three numbers, which makes A, B and C the entries 1, 2 and 3.
const std::vector<std::string> kData = {"DATA LIST FREE / A B C.", "BEGIN DATA.", "1 2 3", "END DATA."};

std::vector<std::string> with_data(std::vector<std::string> commands) {
  std::vector<std::string> lines = kData;
  lines.insert(lines.end(), commands.begin(), commands.end());
  return lines;
}

TEST(EditorNotices, InsertAndMoveTellTheWeight) {
  // C starts as entry 3; the insertion at 2 makes it 4, and moving 4..4 before 1 makes it 1.
  const Session s = run_session(with_data({"WEIGHT BY C.", "_DIC_MOD /INSERT 2 NEWV 0.", "_DIC_MOD /MOVE 4 4 1."}));
  using Sent = std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>>;
  const Sent sent = of_types(s, {IPCT_WEIGHT, IPCT_VARMOVE});
  // Start-up's (no weight), WEIGHT's own notice, the insertion's, then the
  // move and its weight.
  EXPECT_EQ(sent, (Sent{{IPCT_WEIGHT, int32s({0})},
                        {IPCT_WEIGHT, int32s({3})},
                        {IPCT_WEIGHT, int32s({4})},
                        {IPCT_VARMOVE, std::vector<std::uint8_t>{1, 4, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0}},
                        {IPCT_WEIGHT, int32s({1})}}));
}

TEST(EditorNotices, DeletedSplitAndSameWidth) {
  const Session s = run_session(with_data({"SPLIT FILE BY B.", "_DIC_MOD /MODTYPE 1 0.", "_DIC_MOD /DELETE 2 2."}));
  using Sent = std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>>;
  const Sent split = of_types(s, {IPCT_SPLIT});
  // Start-up's (no split), SPLIT FILE's, and the deletion's.
  ASSERT_EQ(split.size(), 3u);
  // Nine zeros say that no split is in force, so the deletion must end with the same notice as
  // start-up.
  EXPECT_EQ(split[0].second, int32s({0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(split[2].second, int32s({0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The retyping to the same width changed nothing and said nothing.
  EXPECT_EQ(of_types(s, {IPCT_VARCHG}).size(), 0u);
  EXPECT_EQ(of_types(s, {IPCT_VARDEL}).size(), 1u);
}

TEST(EditorNotices, EditorCasesAreTheActiveFile) {
  // The editor's cases, as eight-byte values in two chunks, hold the
  // dictionary as edited: after a pass left a work file of A B C, a
  // deletion or an insertion changes how many values each case holds.
  struct Case {
    // Each session ends with two cases of as many values as the dictionary then has entries: six
    // values for A B C, four once C is deleted, eight with D added.
    const char* what;
    std::vector<std::string> commands;
    std::vector<double> values;
    std::vector<std::string> shown;
  } cases[] = {
      {"A B C as read", {"_DEDATA.", "DUMP."}, {10, 20, 30, 40, 50, 60}, {"A           10.00", "C           60.00"}},
      {"C deleted", {"EXECUTE.", "_DIC_MOD /DELETE 3 3.", "_DEDATA.", "DUMP."}, {10, 20, 30, 40},
       {"A           10.00", "B           20.00", "A           30.00", "B           40.00"}},
      {"D added", {"EXECUTE.", "_DIC_MOD /INSERT 4 D 0.", "_DEDATA.", "DUMP."}, {10, 20, 30, 40, 50, 60, 70, 80},
       {"A           10.00", "D           40.00", "A           50.00", "D           80.00"}},
      // The editor's own order: its data first, then the edits of the batch.
      {"D added after the data", {"EXECUTE.", "_DEDATA.", "_DIC_MOD /INSERT 4 D 0.", "DUMP."},
       {10, 20, 30, 40, 50, 60, 70, 80}, {"A           10.00", "D           40.00", "A           50.00", "D           80.00"}},
      {"C deleted after the data", {"EXECUTE.", "_DEDATA.", "_DIC_MOD /DELETE 3 3.", "DUMP."}, {10, 20, 30, 40},
       {"A           10.00", "B           20.00", "A           30.00", "B           40.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> bytes;
    for (double v : c.values) {
      std::uint64_t bits;
      // Copies the bits of the number unchanged; the loop then writes them lowest byte first.
      std::memcpy(&bits, &v, sizeof bits);
      for (int k = 0; k < 8; ++k) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    }
    // With two cases in each list, half the bytes is one whole case: 24 of 48 bytes for A B C.
    const auto half = static_cast<std::ptrdiff_t>(bytes.size() / 2);
    const std::vector<std::vector<std::uint8_t>> chunks = {{bytes.begin(), bytes.begin() + half},
                                                           {bytes.begin() + half, bytes.end()}};
    const Session s = run_session(with_data(c.commands), chunks);
    // Both chunks must arrive on a single request for data.
    EXPECT_EQ(of_types(s, {IPCT_DATAREQ}).size(), 1u);
    std::string all;
    for (const std::string& line : s.console) all += line + "\n";
    // Looks for each line anywhere in the output; their order is not checked.
    for (const std::string& shown : c.shown) EXPECT_NE(all.find(shown), std::string::npos) << shown << "\n" << all;
    EXPECT_NE(all.find("total cases dumped -    2"), std::string::npos) << all;
    // Catches a session that shows the right values but also reports an error.
    EXPECT_EQ(all.find("Error #"), std::string::npos) << all;
  }
}

}  // namespace
}  // namespace zevo::testing
