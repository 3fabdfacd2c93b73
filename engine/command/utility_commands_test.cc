// The simple utility commands run on commands read from a command file:
// DOCUMENT's lines in the label file and the dictionary, the settings stack
// of PRESERVE and RESTORE through MCSSET and MCRSET.
#include "engine/command/utility_commands.h"

#include <cstring>

#include "engine/blocks/chart_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/command_test_support.h"
#include "zevo/dictionary.h"
#include "zevo/workspace.h"

namespace zevo::testing {
namespace {

using frontend::ScriptedFrontEnd;

// Checks the utility commands by their effects on the label file, the dictionary and the settings
// blocks. The fixture owns the workspace cells that the dictionary routines work in;
// start_dictionary_state has to run inside a session before anything uses them, and document_lines
// then follows the dictionary's positions back into the label file. The settings tests call
// MCSSET, MCRSET and MCQUIT directly and set the depth to 0 first, so that levels left open
// earlier do not count. Values are collected inside the session and largely compared after it.
class UtilityCommandTest : public CommandInputTest {
 protected:
  // A workspace, no dictionary, and the label file open as a virtual file.
  void start_dictionary_state() {
    // The cells are allocated anew here, so a pointer taken from ws() before this call is no
    // longer valid.
    cells_.assign(20000, 0);
    std::int32_t n = 20000;
    INMEM(&n, cells_.data());
    DIINIT();
    ASSERT_NO_FATAL_FAILURE(open_virtual_file("LABELS", CMNGLB.LABFIL));
  }
  std::int32_t* ws() { return cells_.data(); }

  // The document lines the active dictionary holds, read from the label file.
  std::vector<std::string> document_lines() {
    std::vector<std::string> out;
    // Lines are numbered from 1, and the first number QDIDGT does not know ends the loop.
    for (std::int32_t n = 1;; ++n) {
      std::int32_t pos = 0, len = 0;
      if (!QDIDGT(&n, &pos, &len, ws())) break;
      std::string text(static_cast<std::size_t>(len), ' ');
      std::int32_t file = CMNGLB.LABFIL, size = 1;
      // The file is moved to the line's position before each read, which fetches len items of one
      // byte into text already sized for them.
      FVPNT(&file, &pos);
      FVRDXC(&file, text.data(), &len, &size);
      out.push_back(text);
    }
    return out;
  }

 private:
  std::vector<std::int32_t> cells_;
};

// Pads to the 80 columns of a stored line. The text must not be longer than 80, as the unsigned
// subtraction would wrap to a huge count.
std::string columns(std::string text) { return text + std::string(80 - text.size(), ' '); }

TEST_F(UtilityCommandTest, DocumentLinesGoToTheLabelFileAndTheDictionary) {
  ScriptedFrontEnd fe;
  std::vector<std::string> lines;
  std::string next;
  inside_session(fe, [&] {
    // Indented lines continue the document and NEXT ends it, so three text lines and the date line
    // are expected.
    batch_input("DOCUMENT This file.\n   It has two.\n  Indented lines\nNEXT\n");
    start_dictionary_state();
    std::uint8_t fail = 0;
    // Creates the active dictionary; without it store_document reports 3470 and enters no lines.
    DICNEW(ws(), &fail);
    ASSERT_EQ(fail, 0);
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    command::store_document(ws());
    lines = document_lines();
    next = command_word();
  });
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], columns("DOCUMENT This file."));
  EXPECT_EQ(lines[1], columns("   It has two.")) << "a document line keeps its terminator";
  EXPECT_EQ(lines[2], columns("  Indented lines"));
  EXPECT_EQ(lines[3].substr(0, 12), "   (Entered ");
  // The position counts from 0: 12 characters of lead text and 9 of date put the parenthesis at
  // 21, and 80 - 22 leaves the 58 blanks checked next.
  EXPECT_EQ(lines[3].find(')'), 21u) << "the date line closes in column 22";
  EXPECT_EQ(lines[3].substr(22), std::string(58, ' '));
  EXPECT_EQ(next, "NEXT");
  EXPECT_FALSE(CMNSTK.KEEPTM) << "the terminator is ordinary again after DOCUMENT";
  EXPECT_EQ(texts(fe, IPCT_CHANGED).size(), 1u) << "the working file changed";
  EXPECT_TRUE(numbers().empty());
}

TEST_F(UtilityCommandTest, DocumentWithoutADictionaryIsKeptNowhere) {
  ScriptedFrontEnd fe;
  // Starts at 1 so that the expected 0 can only come from QDIDGT.
  std::uint8_t has_lines = 1;
  inside_session(fe, [&] {
    batch_input("DOCUMENT Early.\nNEXT\n");
    // DICNEW is not called afterwards, so the handle stays 0 and the command takes its path
    // without a dictionary.
    start_dictionary_state();
    SSCONC(w());
    CMNSYS.CMDRDY.set(false);
    command::store_document(ws());
    std::int32_t n = 1, pos = 0, len = 0;
    has_lines = QDIDGT(&n, &pos, &len, ws());
  });
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{3470});
  EXPECT_EQ(has_lines, 0);
  EXPECT_EQ(CMNDIC.HANDLE, 0) << "no dictionary is made for them";
}

// Saved settings, each with a value other than its own.
struct SettingChange {
  const char* name;
  // The pair is used in turn: changed must be true after change has run and false after the
  // restore. A row whose new value equals the starting one would therefore fail the second check.
  void (*change)();
  bool (*changed)();
};

// A new row needs a value that differs from what the restore test starts with, as MXLOOPS has 3
// against 40. The BOX row looks at the last of its 11 characters, so a copy that stops short is
// noticed.
const SettingChange kChanges[] = {
    {"BLANKS", [] { CMNGLB.SYSCPY = 7; }, [] { return CMNGLB.SYSCPY == 7; }},
    {"BLKSIZE", [] { CMNSYS.INSTA = 512; }, [] { return CMNSYS.INSTA == 512; }},
    {"BLOCK", [] { CMNGLB.INSTW1 = '#'; }, [] { return CMNGLB.INSTW1 == '#'; }},
    {"BOX", [] { std::memset(CMNBOX.BOX, '=', 11); }, [] { return CMNBOX.BOX[10] == '='; }},
    {"BUFNO", [] { CMNSYS.INSTB = 9; }, [] { return CMNSYS.INSTB == 9; }},
    {"CCB as written", [] { std::memcpy(CMNSYS.CURTXT[1], "-,$,,", 5); }, [] { return CMNSYS.CURTXT[1][2] == '$'; }},
    {"CCE parsed", [] { CMNSYS.CURFMT[4][3] = 1; }, [] { return CMNSYS.CURFMT[4][3] == 1; }},
    {"CPI", [] { CMNNPI.CPI = 12.5; }, [] { return CMNNPI.CPI == 12.5; }},
    {"HIGHRES", [] { CMNHIR.HIGHRS.set(false); }, [] { return !CMNHIR.HIGHRS; }},
    {"HISTOGRAM", [] { CMNGLB.INSTW2 = '+'; }, [] { return CMNGLB.INSTW2 == '+'; }},
    {"LOWRES", [] { CMNHIR.LOWRES = 2; }, [] { return CMNHIR.LOWRES == 2; }},
    {"LPI", [] { CMNNPI.LPI = 8.0; }, [] { return CMNNPI.LPI == 8.0; }},
    {"MCODE", [] { CMNMAC.MCODE.set(true); }, [] { return static_cast<bool>(CMNMAC.MCODE); }},
    {"MXLOOPS", [] { CMNSYS.INSTD = 3; }, [] { return CMNSYS.INSTD == 3; }},
    {"SCOMPRESSION", [] { CMNSYS.INSTC.set(true); }, [] { return static_cast<bool>(CMNSYS.INSTC); }},
    {"XSORT", [] { CMNSYS.INSTE.set(true); }, [] { return static_cast<bool>(CMNSYS.INSTE); }},
    {"CASE", [] { CMNGLB.LOWCAS.set(false); }, [] { return !CMNGLB.LOWCAS; }},
    {"CODE", [] { CMNOBV.CODE2.set(true); }, [] { return static_cast<bool>(CMNOBV.CODE2); }},
    {"DECIMAL", [] { CMNLOC = {',', '.', ';'}; }, [] { return CMNLOC.DECPT == ','; }},
    {"ENDCMD", [] { CMNSTK.TERMCH = '!'; }, [] { return CMNSTK.TERMCH == '!'; }},
    {"FORMAT", [] { CMNSYS.DEFFMT[1] = 10; }, [] { return CMNSYS.DEFFMT[1] == 10; }},
    {"HEADER", [] { CMNGLB.HEADNG = 2; }, [] { return CMNGLB.HEADNG == 2; }},
    {"MITERATE", [] { CMNMCS.MITER = 7; }, [] { return CMNMCS.MITER == 7; }},
    {"MNEST", [] { CMNMCS.MNEST = 3; }, [] { return CMNMCS.MNEST == 3; }},
    {"MXERRS", [] { CMNSYS.ERRLIM = 9; }, [] { return CMNSYS.ERRLIM == 9; }},
    {"SEED", [] { CMNOBV.SEED = 5; }, [] { return CMNOBV.SEED == 5; }},
    {"TB1", [] { std::memset(CMNCTB.TB1, '+', 11); }, [] { return CMNCTB.TB1[5] == '+'; }},
    {"WIDTH", [] { CMNGLB.PAGWID = 100; }, [] { return CMNGLB.PAGWID == 100; }},
};

TEST_F(UtilityCommandTest, RestoreReturnsEverySavedSetting) {
  ScriptedFrontEnd fe;
  inside_session(fe, [&] {
    batch_input("X\n");
    // Known starting values, set before the save, so that the outcome does not hang on what
    // earlier tests left in these shared blocks.
    CMNMCS.PRSDEP = 0;
    CMNGLB.PAGWID = 132;
    CMNOBV.SEED = 2000000;
    CMNMCS.MITER = 1000;
    CMNLOC = {'.', ',', ','};
    std::memset(CMNCTB.TB1, '-', 11);
    CMNGLB.LOWCAS.set(true);
    std::memset(CMNBOX.BOX, '-', 11);
    std::memcpy(CMNSYS.CURTXT[1], "-,,,", 4);
    CMNSYS.CURFMT[4][3] = 0;
    CMNNPI = {10.0, 6.0};
    CMNHIR.HIGHRS.set(true);
    CMNHIR.LOWRES = 1;
    CMNMAC.MCODE.set(false);
    CMNSYS.INSTA = 3072;
    CMNSYS.INSTB = 2;
    CMNSYS.INSTD = 40;
    CMNSYS.INSTC.set(false);
    CMNSYS.INSTE.set(false);
    CMNGLB.INSTW1 = CMNGLB.INSTW2 = '*';
    const std::int32_t width = CMNGLB.PAGWID, seed = CMNOBV.SEED;
    // Starts at 1, so the 0 expected below shows that MCSSET cleared it.
    std::uint8_t failed = 1;
    MCSSET(w(), &failed);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(CMNMCS.PRSDEP, 1);
    const std::uint8_t expand = CMNSTK.MEXPND.first;
    // All the changes are made before the first check, which also reveals a row that overwrites
    // the setting of another.
    for (const SettingChange& c : kChanges) c.change();
    CMNSTK.MEXPND.set(!expand);  // MEXPAND is not saved
    for (const SettingChange& c : kChanges) EXPECT_TRUE(c.changed()) << c.name;
    MCRSET(w());
    EXPECT_EQ(CMNMCS.PRSDEP, 0);
    for (const SettingChange& c : kChanges) EXPECT_FALSE(c.changed()) << c.name << " is restored";
    EXPECT_EQ(CMNGLB.PAGWID, width);
    EXPECT_EQ(CMNOBV.SEED, seed);
    // The DECIMAL row looks at DECPT only. The change gave the triple no comma outside DECPT, so a
    // comma in GROUP means that it was put back too.
    EXPECT_EQ(CMNLOC.GROUP, ',') << "the locale triple is restored together";
    EXPECT_EQ(CMNSTK.MEXPND.first, expand ? 0 : 1) << "MEXPAND stays as it was set";
  });
  EXPECT_TRUE(numbers().empty());
}

TEST_F(UtilityCommandTest, FiveLevelsAndNoMore) {
  ScriptedFrontEnd fe;
  std::vector<std::uint8_t> failures;
  std::vector<std::int32_t> seeds;
  inside_session(fe, [&] {
    batch_input("X\n");
    CMNMCS.PRSDEP = 0;
    for (std::int32_t level = 1; level <= 6; ++level) {
      // Each level saves its own number as the seed, which lets the restores show which level they
      // took.
      CMNOBV.SEED = level;
      std::uint8_t failed = 0;
      MCSSET(w(), &failed);
      failures.push_back(failed);
    }
    EXPECT_EQ(CMNMCS.PRSDEP, 5) << "the sixth PRESERVE does not change the depth";
    for (int i = 0; i < 6; ++i) {
      MCRSET(w());
      seeds.push_back(CMNOBV.SEED);
    }
  });
  EXPECT_EQ(failures, (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 1}));
  // The sixth save failed, so seed 6 was never kept. Five restores give 5 down to 1, and the sixth
  // finds no level and leaves 1 in place.
  EXPECT_EQ(seeds, (std::vector<std::int32_t>{5, 4, 3, 2, 1, 1})) << "the newest level first";
  ASSERT_EQ(numbers(), std::vector<std::int32_t>{234});
  EXPECT_EQ(capture.errors[0].kind, 1);
  EXPECT_EQ(capture.errors[0].level, 2);
}

TEST_F(UtilityCommandTest, RestoredPageLength) {
  // The lines left move by saved minus current. With 60 and 54 that is 30 + 6 = 36; with 20 and 54
  // it is 10 - 34 = -24, which is not positive, so the count becomes the saved length, 20.
  struct LengthCase {
    std::int32_t saved, current, lines_left;
    std::int32_t left_after;
  };
  // Saved 60, current 54: the page gains six lines; saved 20 with 10 of 54
  // lines left: nothing remains, so a new page of 20 starts; unchanged: the
  // page position stays.
  const LengthCase cases[] = {{60, 54, 30, 36}, {20, 54, 10, 20}, {54, 54, 17, 17}};
  for (const LengthCase& c : cases) {
    ScriptedFrontEnd fe;
    // Neither value is a possible result, so a restore that was not reached cannot pass.
    std::int32_t left = -1, length = -1;
    inside_session(fe, [&] {
      batch_input("X\n");
      CMNMCS.PRSDEP = 0;
      CMNGLB.PAGLEN = c.saved;
      std::uint8_t failed = 0;
      MCSSET(w(), &failed);
      // Set after the save, so MCRSET meets a page length that differs from the saved one, with
      // part of the page already used.
      CMNGLB.PAGLEN = c.current;
      CMNSYS.LINLFT = c.lines_left;
      MCRSET(w());
      left = CMNSYS.LINLFT;
      length = CMNGLB.PAGLEN;
    });
    EXPECT_EQ(length, c.saved);
    EXPECT_EQ(left, c.left_after) << c.saved << " " << c.current;
  }
}

TEST_F(UtilityCommandTest, QuitRestoresEveryOpenLevel) {
  ScriptedFrontEnd fe;
  std::uint8_t any = 0;
  inside_session(fe, [&] {
    batch_input("X\n");
    CMNMCS.PRSDEP = 0;
    // Seeds 11 and 12 are saved on two levels and 13 is only current, so going back level by level
    // gives 12 and then 11.
    CMNOBV.SEED = 11;
    std::uint8_t failed = 0;
    MCSSET(w(), &failed);
    CMNOBV.SEED = 12;
    MCSSET(w(), &failed);
    CMNOBV.SEED = 13;
    MCQUIT(w(), &any);
  });
  EXPECT_EQ(any, 1);
  EXPECT_EQ(CMNOBV.SEED, 11) << "the outermost level is restored last";
  EXPECT_EQ(CMNMCS.PRSDEP, 0);
  // Two levels were open, yet the report comes once.
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{236});
}

}  // namespace
}  // namespace zevo::testing
