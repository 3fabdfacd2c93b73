// The listing display through its exported routines: records and carriage
// characters, output classes, page control and headings, the console
// capture, and the small conversions DIFENC and AHXSTR.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/kernel/listing_display.h"
#include "engine/kernel/listing_test_support.h"
#include "zevo/frontend_link.h"
#include "zevo/listing.h"

namespace zevo::testing {
namespace {

using Records = std::vector<std::string>;

// The text's own size and LEN go to DSPLST separately, so a case can pass a LEN shorter, longer or
// negative against the text. The parameters are taken by value because the routine wants their
// addresses.
void dsplst(std::int32_t unit, std::int32_t cc, std::string_view text, std::int32_t len) {
  DSPLST(&unit, &cc, text.data(), static_cast<std::int32_t>(text.size()), &len);
}
void dsplst(std::int32_t unit, std::int32_t cc, std::string_view text) {
  dsplst(unit, cc, text, static_cast<std::int32_t>(text.size()));
}
void dsplck(std::int32_t unit, std::int32_t n) { DSPLCK(&unit, &n); }

TEST_F(ListingTest, DsplstWritesRecordsWithCarriageCharacters) {
  const std::string x300(300, 'x');
  struct Case {
    const char* what;
    std::int32_t unit, cc;
    std::string text;
    std::int32_t len;  // -1: the text's length
    bool lower_case_kept;
    Records listing, errors;
  };
  // The carriage character comes from (n - 1) % 3 and the spacing records from (n - 1) / 3: an
  // advance of 7 gives 6 % 3 = 0, a blank, after 6 / 3 = 2 records of "-". "Name> " has a
  // significant width of 5 below its LEN of 6, so the blank after ">" returns; "Name>" has width 5
  // and LEN 5, so nothing is added.
  const Case cases[] = {
      {"advance 7: two spacing records first", 1, 7, "line", -1, true, {"-", "-", " line"}, {}},
      {"advance 1", 1, 1, "one", -1, true, {" one"}, {}},
      {"advance 2", 1, 2, "two", -1, true, {"0two"}, {}},
      {"advance 3", 1, 3, "three", -1, true, {"-three"}, {}},
      {"advance 4", 1, 4, "four", -1, true, {"-", " four"}, {}},
      {"new page", 1, -1, "page", -1, true, {"1page"}, {}},
      {"overprint", 1, 0, "over", -1, true, {"+over"}, {}},
      {"continue", 1, -2, "more", -1, true, {"&more"}, {}},
      {"another negative count advances one", 1, -5, "odd", -1, true, {" odd"}, {}},
      {"300 characters are cut to 255", 1, 1, x300, -1, true, {" " + x300.substr(0, 255)}, {}},
      {"trailing blanks dropped", 1, 1, "ab   ", -1, true, {" ab"}, {}},
      {"overprint of nothing", 1, 0, "   ", -1, true, {}, {}},
      {"continuation of nothing", 1, -2, "", 0, true, {}, {}},
      {"empty line", 1, 1, "", 0, true, {" "}, {}},
      {"a prompt keeps its blank", 1, 1, "Name> ", -1, true, {" Name> "}, {}},
      {"a prompt at LEN gains none", 1, 1, "Name>", -1, true, {" Name>"}, {}},
      {"upper case unless kept", 1, 1, "mixed Case", -1, false, {" MIXED CASE"}, {}},
      {"LEN beyond the text reads blanks", 1, 1, "abc", 200, true, {" abc"}, {}},
      {"a negative LEN is an empty line", 1, 1, "abc", -7, true, {" "}, {}},
      {"class -4 writes both files", 2, 1, "both", -1, true, {" both"}, {" both"}},
      {"class -2 directly", -2, 1, "err", -1, true, {}, {" err"}},
      {"class -1", 5, 1, "none", -1, true, {}, {}},
      {"a unit of 12 is class 12: nothing", 12, 1, "none", -1, true, {}, {}},
  };
  for (const Case& c : cases) {
    // Records pile up over the whole table, so each case compares only what was added to the two
    // files after these counts.
    const std::size_t listed = records().size(), erred = records(true).size();
    CMNGLB.LOWCAS.set(c.lower_case_kept);
    // As -1 stands for the text's length here, a negative LEN has to be tested with another value,
    // such as -7.
    std::int32_t len = c.len == -1 ? static_cast<std::int32_t>(c.text.size()) : c.len;
    dsplst(c.unit, c.cc, c.text, len);
    EXPECT_EQ(records_since(listed), c.listing) << c.what;
    auto errors = records(true);
    EXPECT_EQ(Records(errors.begin() + static_cast<std::ptrdiff_t>(erred), errors.end()), c.errors)
        << c.what;
  }
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(ListingTest, DsplstWritesNothingWhileAnInterruptIsPending) {
  CMNSYS.INTRPT.set(true);
  dsplst(1, 1, "lost");
  EXPECT_TRUE(records().empty());
}

TEST_F(ListingTest, AHugeAdvanceIsBounded) {
  // The count is cut to 999, so 998 / 3 = 332 spacing records come first, and 998 % 3 = 2 picks
  // "-" for the line itself.
  dsplst(1, INT_MAX, "far");
  const auto lines = records();
  ASSERT_EQ(lines.size(), 333u);  // 332 records of three lines and the line: 999 lines
  EXPECT_EQ(lines.back(), "-far");
}

TEST_F(ListingTest, QdsplAndDsplrmFollowTheUnitTable) {
  struct Case {
    std::int32_t unit, class_, has;
  };
  // Units 1, 2 and 5 go through the unit table to classes -3, -4 and -1. Numbers outside 1 to 9
  // are classes themselves, so 12 matches class 12, and -4 also answers for -2 and -3.
  const Case cases[] = {{1, -3, 1}, {1, -2, 0}, {2, -2, 1}, {2, -3, 1}, {2, -4, 1},
                        {5, -1, 1}, {5, -3, 0}, {-3, -3, 1}, {-4, -2, 1}, {12, 12, 1}};
  for (const Case& c : cases) EXPECT_EQ(QDSPL(&c.unit, &c.class_), c.has) << c.unit << " " << c.class_;
  fresh_page(20);
  std::int32_t unit = 1;
  EXPECT_EQ(DSPLRM(&unit), 20);
  unit = 2;  // class -4 writes to the listing too: its page's lines
  EXPECT_EQ(DSPLRM(&unit), 20);
  unit = 5;  // class -1 reaches no page
  // A unit off the listing gets PAGLEN - 1, here 54 - 1, whatever is left on the page.
  EXPECT_EQ(DSPLRM(&unit), 53);
}

TEST_F(ListingTest, DsplckPageControl) {
  struct Case {
    const char* what;
    std::int32_t page_length, heading_mode, lines_left, n;
    bool subtitle;
    std::vector<char> controls;  // carriage characters of the records written
    std::int32_t left_after, page_after;
    bool attached = false;
  };
  // A page is fresh when the lines left equal the page length, and then even a forced eject does
  // nothing. With 5 left and 10 asked, a page starts and 54 - 10 = 44 remain; a forced page takes
  // nothing off, so 54 remain. Unpaged, the heading advances four lines, which gives "-" and " ",
  // and the blank line after it gives the last " ".
  const Case cases[] = {
      {"fresh page, forced: nothing", 54, 1, 54, -1, false, {}, 54, 1},
      {"room enough: only counted", 54, 1, 30, 10, false, {}, 20, 1},
      {"not enough room: heading", 54, 1, 5, 10, false, {'1', ' '}, 44, 2},
      {"forced", 54, 1, 30, -1, false, {'1', ' '}, 54, 2},
      {"with a subtitle", 54, 1, 30, -1, true, {'1', ' ', ' '}, 54, 2},
      {"not paged: a four-line advance", 9999999, 1, 30, -1, false, {'-', ' ', ' '}, 9999999, 2},
      {"mode 2: a bare eject", 54, 2, 30, -1, false, {'1', ' '}, 54, 2},
      {"mode 2 not paged: no eject", 9999999, 2, 30, -1, false, {' '}, 9999999, 2},
      {"no headings", 54, 0, 30, 3, true, {}, 27, 1},
      {"no headings, forced", 54, 0, 30, -1, true, {' '}, 54, 2},
      {"attached: a heading", 54, 1, 30, -1, false, {'1', ' '}, 54, 2, true},
      {"attached, not paged: no heading", 9999999, 1, 30, -1, true, {}, 9999999, 1, true},
      {"attached, not paged, mode 2: nothing", 9999999, 2, 30, -1, false, {}, 9999999, 1, true},
  };
  for (const Case& c : cases) {
    const std::size_t from = mark();
    CMNGLB.PAGLEN = c.page_length;
    CMNGLB.HEADNG = c.heading_mode;
    // Starting from 1, a page number of 2 afterwards shows that a page was started. The attached,
    // unpaged cases stay at 1 although their lines left are reset.
    CMNGLB.PAGNUM = 1;
    CMNSYS.LINLFT = c.lines_left;
    // A value no case expects, so the check below fails unless page_check really copies the lines
    // left, which it must do even when it prints nothing.
    CMNGLB.LINREM = -99;
    CMNSYS.ATTACH.set(c.attached);
    blocks::set_text(CMAGLB.SUBTTL, c.subtitle ? "Sub" : "");
    dsplck(1, c.n);
    std::vector<char> controls;
    // An empty record would have no carriage character; "?" matches no expected one and so makes
    // the case fail.
    for (const auto& r : records_since(from)) controls.push_back(r.empty() ? '?' : r[0]);
    EXPECT_EQ(controls, c.controls) << c.what;
    EXPECT_EQ(CMNSYS.LINLFT, c.left_after) << c.what;
    EXPECT_EQ(CMNGLB.LINREM, c.left_after) << c.what << ": unit 1 mirrors the lines left";
    EXPECT_EQ(CMNGLB.PAGNUM, c.page_after) << c.what;
  }
}

TEST_F(ListingTest, DsplckHeadingShowsTitleAndPage) {
  // Fewer lines left than the 5 asked for below, so the page turns without being forced and the
  // number goes from 11 to 12.
  CMNSYS.LINLFT = 3;
  CMNGLB.PAGNUM = 11;
  blocks::set_text(CMAGLB.SUBTTL, "Subtitle here");
  dsplck(1, 5);
  const auto lines = records();
  ASSERT_EQ(lines.size(), 3u);
  // Column c of the line is character c of the record (after its control).
  EXPECT_EQ(lines[0].substr(11, 5), "Title");
  // At width 80 the two digits start in column 80 - 2 = 78 and " Page " in column 72. Column 80
  // stays blank and is dropped as a trailing blank, which leaves 79 columns and the carriage
  // character.
  EXPECT_EQ(lines[0].substr(lines[0].size() - 8), " Page 12");
  EXPECT_EQ(lines[0].size(), 80u) << "the page number ends in column 79";
  EXPECT_EQ(lines[1].substr(11), "Subtitle here");
  EXPECT_EQ(lines[1][3], ':') << "the time first";
  EXPECT_EQ(lines[2], " ");
}

TEST_F(ListingTest, DsplckOnOtherUnitsAndDuringInterrupts) {
  CMNSYS.LINLFT = 3;
  // Both calls ask for a forced page, yet page_check returns before it touches the count, so the 3
  // lines left must survive.
  dsplck(5, -1);  // class -1
  CMNSYS.INTRPT.set(true);
  dsplck(1, -1);
  CMNSYS.INTRPT.set(false);
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(CMNSYS.LINLFT, 3);
}

std::string heading(std::int32_t kind, std::int32_t page, std::int32_t width) {
  // The "#" filling shows which positions were left alone. The buffer is shorter than the widest
  // width tested, 255, so that case also checks the cut at the end of the line.
  std::string line(140, '#');
  DPHDFM(&kind, &page, &width, line.data(), static_cast<std::int32_t>(line.size()));
  return line;
}

TEST_F(ListingTest, DphdfmPlacesTheTitleByWidth) {
  struct Case {
    std::int32_t width, title_column;
  };
  // From width 80 on, the title column is 10 + min(3, (width - 78) / 2) with whole division: 81
  // gives 10 + 1 = 11, 82 gives 12, and 132 is held at 13. Below 80 the title moves to column 1.
  const Case cases[] = {{132, 13}, {80, 11}, {79, 1}, {81, 11}, {82, 12}, {255, 13}};
  blocks::set_text(CMAGLB.TITLE, "The title");
  for (const Case& c : cases) {
    const std::string line = heading(1, 7, c.width);
    const std::size_t w = static_cast<std::size_t>(std::min(c.width, 140));
    EXPECT_EQ(line.substr(static_cast<std::size_t>(c.title_column - 1), 9), "The title") << c.width;
    // At width 255 the page number falls near column 254, outside the 140 characters of the
    // buffer, so it can't be looked for.
    if (c.width <= 140) {
      EXPECT_EQ(line.substr(w - 8, 8), " Page 7 ") << c.width;
    }
    if (w < line.size()) {
      EXPECT_EQ(line[w], '#') << c.width << ": nothing beyond WIDTH";
    }
    // In a narrow line the title takes column 1 and the date is left out, so the date is checked
    // only from width 80 on.
    if (c.width >= 80) {
      EXPECT_EQ(line[2], ' ') << c.width << ": the date leads";
      EXPECT_EQ(line[3], CMAGLB.DATE[3]) << c.width;
      EXPECT_FALSE(std::isupper(static_cast<unsigned char>(line[4]))) << "month in mixed case";
    }
  }
}

TEST_F(ListingTest, DphdfmOtherKinds) {
  blocks::set_text(CMAGLB.SUBTTL, "Sub");
  // These fixed texts hold only until a kind 1 heading overwrites both with the current date and
  // time, so the kind 2 checks must come first.
  blocks::set_text(CMAGLB.DATE, "05 MAR 01");  // only kind 1 refreshes them
  blocks::set_text(CMAGLB.TIME, "09:07:03");
  std::string line = heading(2, 1, 80);
  EXPECT_EQ(line.substr(0, 14), "09:07:03  Sub ");
  line = heading(2, 1, 79);
  EXPECT_EQ(line.substr(0, 4), "Sub ");
  // The date and its blank start in column 79 - 9 = 70 and end in column 79. The month is lowered
  // in a copy, so CMAGLB.DATE keeps its capitals.
  EXPECT_EQ(line.substr(69, 11), "05 Mar 01 #");
  line = heading(4, 1, 80);
  EXPECT_EQ(line.substr(0, 80), "File:" + std::string(75, ' ')) << "the label is blank";
  line = heading(3, 1, 80);
  EXPECT_EQ(line.substr(0, 81), std::string(80, ' ') + "#");
  // Narrow, with title and subtitle blank: the date at column 1.
  blocks::set_text(CMAGLB.TITLE, "");
  // A narrow title line shows the date only when both title and subtitle are blank, so both are
  // cleared.
  blocks::set_text(CMAGLB.SUBTTL, "");
  line = heading(1, 1, 60);
  EXPECT_EQ(line.substr(0, 2), std::string(CMAGLB.DATE, 2));
  line = heading(1, 1, 0);
  EXPECT_EQ(line, std::string(140, '#')) << "width 0 writes nothing";
  // Six digits start in column 5 - 6 = -1, so "1" and "2" fall before the line and "3456" fills
  // columns 1 to 4.
  line = heading(1, 123456, 5);
  EXPECT_EQ(line.substr(0, 4), "3456") << "the digits end in column WIDTH - 1";
  EXPECT_EQ(line[5], '#') << "a narrow line is cut, not overrun";
}

TEST_F(ListingTest, XcpwrtTurnsConsoleOutputIntoLines) {
  struct Case {
    const char* what;
    std::vector<std::string> writes;
    Records listing;
  };
  // "ab   " shows two characters and carries 3 blanks, which go in front of "cd". The 40000 blanks
  // are held at a carried column of 255, which leaves no room for "z", so nothing is shown.
  const Case cases[] = {
      {"text, carriage return, text", {"abc\rde"}, {"&abc", "+de"}},
      {"line feeds advance", {"\n\nxy"}, {"0xy"}},
      {"a form feed starts a page", {"\fpage"}, {"1page"}},
      {"CR LF ends a line; the next text continues the new one", {"one", "\r\n", "two"}, {"&one", " ", "&two"}},
      {"trailing blanks carried to the next piece", {"ab   ", "cd"}, {"&ab", "&   cd"}},
      {"a bare carriage return holds an overprint", {"x\r", "y"}, {"&x", "+y"}},
      {"blanks alone only carry", {"   ", "z"}, {"&   z"}},
      {"blanks beyond the line's width show nothing", {std::string(40000, ' '), "z"}, {}},
  };
  XCPOPN();
  for (const Case& c : cases) {
    // The capture state is engine-wide and outlives a case, so carried blanks or a held overprint
    // would otherwise change the first line of the next one.
    kernel::console_capture().carried = 0;
    kernel::console_capture().held_overprint = false;
    const std::size_t from = mark();
    // Separate calls matter here: the carried column and the held overprint must last from one
    // write to the next.
    for (const std::string& w : c.writes) {
      const std::int32_t stream = 0, len = static_cast<std::int32_t>(w.size());
      EXPECT_EQ(XCPWRT(&stream, w.data(), len, &len), len);
    }
    EXPECT_EQ(records_since(from), c.listing) << c.what;
  }
  XCPCLS();
  const std::int32_t stream = 0, len = 3;
  // With the capture off the call still reports all 3 characters as written; only the listing line
  // is missing.
  EXPECT_EQ(XCPWRT(&stream, "off", 3, &len), 3);
  EXPECT_TRUE(records().size() > 0);
  EXPECT_NE(records().back(), "&off") << "capture off";
}

TEST(Ahxstr, DecodesPairsOfHexadecimalDigits) {
  struct Case {
    std::string hex;
    std::int32_t n;
    std::string out;  // the first 4 characters of OUT afterwards
    std::int32_t err;
  };
  // An odd last digit is ignored, and fewer than two digits leave OUT untouched with code 0. After
  // a bad digit only the positions the pairs would have filled are blanked: two for "zz41", one
  // for "4G".
  const Case cases[] = {
      {"41a", 3, "A###", 0},    {"4G", 2, " ###", 1117}, {"4142", 4, "AB##", 0},
      {"4", 1, "####", 0},      {"zz41", 4, "  ##", 1117}, {"416a", 4, "Aj##", 0},
      {"41424344", 8, "ABCD", 0}, {"41", 200, "A###", 0},
  };
  for (const Case& c : cases) {
    std::string out(4, '#');
    // Starts at a value that is never expected, so a result of 0 must have been stored by the
    // routine.
    std::int32_t err = -1;
    AHXSTR(c.hex.data(), static_cast<std::int32_t>(c.hex.size()), &c.n, out.data(), 4, &err);
    EXPECT_EQ(out, c.out) << c.hex;
    EXPECT_EQ(err, c.err) << c.hex;
  }
}

TEST(Difenc, PacksTypeWidthAndDecimals) {
  const std::int32_t type = 5, width = 8, decimals = 2;
  EXPECT_EQ(DIFENC(&type, &width, &decimals), 5 * 65536 + 8 * 256 + 2);
  const std::int32_t big = 40000;  // out of range: wraps, no overflow trap
  // 40000 * 65536 is 2621440000, above the largest 32-bit signed value, so the expected sum is
  // formed unsigned and then converted, giving a negative number.
  EXPECT_EQ(DIFENC(&big, &width, &decimals), static_cast<std::int32_t>(40000u * 65536u + 8u * 256u + 2u));
}

// An attached front end gets the listing as console lines: through the
// standard output's console line, and before start-up defines the listing
// still once, at once.
TEST_F(FileLayerTest, TheFrontEndGetsTheListingAsConsoleLines) {
  struct Case {
    std::int32_t listing, errors;  // 0: the listing is the standard output
    Records console;
  };
  // A negative handle counts as no stream, while an undefined one counts as missing, and only a
  // missing one lets the line go straight to the front end. With both 10 and 9 missing, the line
  // is still sent once, not once per stream.
  const Case cases[] = {
      {0, -1, {" ", "Hello"}},  // the listing is "stdout"
      {10, 9, {" ", "Hello"}},  // handles not defined: sent once for class -4
      {-1, -1, {}},             // no streams at all: nothing
  };
  for (const Case& c : cases) {
    frontend::ScriptedFrontEnd fe;
    std::size_t first = 0, last = 0;
    inside_session(fe, [&] {
      start_layer();
      CMNSYS.LSTUNT = c.listing;
      CMNSYS.ERRUNT = c.errors;
      if (c.listing == 0) {
        describe("", 1, 1, 0, 0, 1, "stdout");
        CMNSYS.LSTUNT = define("stdout");
        std::int32_t mode = 2, rc = -1;
        FOPEN2(&CMNSYS.LSTUNT, &mode, &rc);
        // A failed ASSERT leaves only this lambda. Both counts then stay 0, the console list is
        // empty, and the comparison below fails as well.
        ASSERT_EQ(rc, 0);
      }
      // Counted after the set-up, so messages sent while the layer starts and the file opens are
      // not taken for listing lines.
      first = fe.messages.size();
      // Unit 2 has class -4 and so tries both streams. The advance of 2 shows up on the console as
      // a blank line before the text.
      dsplst(2, 2, "Hello");
      // The flush comes before the closing count, so console lines it releases still fall within
      // the range compared.
      if (c.listing == 0) FCFLSH(&CMNSYS.LSTUNT);
      last = fe.messages.size();
    });
    Records console;  // without the lines of the end of the job
    for (std::size_t i = first; i < last; ++i)
      if (fe.messages[i].type == IPCT_CONSOLE) console.emplace_back(fe.messages[i].text());
    EXPECT_EQ(console, c.console) << c.listing;
  }
}

}  // namespace
}  // namespace zevo::testing
