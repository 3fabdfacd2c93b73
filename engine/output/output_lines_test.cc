// The output lines and pages through their exported routines, with the
// listing and a text unit written to files.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/kernel/listing_test_support.h"
#include "zevo/output.h"

namespace zevo::testing {
namespace {

using Records = std::vector<std::string>;

// Drives the exported line and page routines and compares the records they leave in real files.
// The base fixture supplies the listing, and this class adds a text unit opened afresh for each
// test. Most tests run a table of cases: set the lines left with fresh_page, note where the
// records stand, call one routine, then check the new records and the page counts. The settings
// and counts in the common blocks are shared state, so a case has to set what it depends on.
class OutputLinesTest : public ListingTest {
 protected:
  void SetUp() override {
    // The base must run first, before a unit is opened in the test's directory.
    ListingTest::SetUp();
    text_unit = open_file("textout", path("text.txt"), 1, 2);
  }
  Records text_records() {
    // The file is read back through a separate stream, so buffered records have to be flushed
    // first.
    FCFLSH(&text_unit);
    std::istringstream in(contents(path("text.txt")));
    Records out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::int32_t text_unit = 0;
};

void prtlnc(std::int32_t unit, std::int32_t cc, std::string_view text) {
  // The same number serves as the text size and as the requested length, so these cases do not
  // cover a length beyond the text.
  const auto len = static_cast<std::int32_t>(text.size());
  PRTLNC(&unit, &cc, text.data(), len, &len);
}

TEST_F(OutputLinesTest, PrtlncOnTheListingAndOnATextUnit) {
  struct Case {
    const char* what;
    bool listing;
    std::int32_t cc;
    std::string text;
    Records records;
  };
  // The same count can differ by destination: -2 single-spaces on the listing but starts a page on
  // a text unit. A count above 2 on a text unit shows as leading "0" records, as in 5 = 2 + 2 + 1.
  const Case cases[] = {
      {"listing: count -2 single-spaces", true, -2, "a", {" a"}},
      {"listing: count -7 single-spaces", true, -7, "a", {" a"}},
      {"listing: -1 passes", true, -1, "a", {"1a"}},
      {"listing: 0 passes", true, 0, "a", {"+a"}},
      {"listing: 3 passes", true, 3, "a", {"-a"}},
      {"text unit: count -2 is a new page", false, -2, "a", {"1a"}},
      {"text unit: count 1", false, 1, "a  ", {" a"}},
      {"text unit: count 2", false, 2, "a", {"0a"}},
      {"text unit: count 3", false, 3, "a", {"0", " a"}},
      {"text unit: count 4", false, 4, "a", {"0", "0a"}},
      {"text unit: count 5", false, 5, "a", {"0", "0", " a"}},
      {"text unit: blank with count 0 writes nothing", false, 0, "   ", {}},
      {"text unit: blank with count 1 writes one blank", false, 1, "   ", {" "}},
      {"text unit: blank new page", false, -1, "", {"1"}},
  };
  for (const Case& c : cases) {
    // Both files grow through the loop, so the earlier records are counted here and removed from
    // the result below.
    const std::size_t listed = records().size(), written = text_records().size();
    prtlnc(c.listing ? CMNGLB.LSTHDL : text_unit, c.cc, c.text);
    Records got = c.listing ? records() : text_records();
    got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(c.listing ? listed : written));
    EXPECT_EQ(got, c.records) << c.what;
  }
  const std::size_t written = text_records().size();
  // The count is capped at 999, which is 499 double spacings and one record with the text, 500 in
  // all.
  prtlnc(text_unit, INT_MAX, "far");
  EXPECT_EQ(text_records().size() - written, 500u) << "an advance counts at most 999 lines";
}

TEST_F(OutputLinesTest, UpperCasingCopiesAndWordForms) {
  // With LOWCAS off, PRTLCC and PRTLCN upper-case while PRTLNC and PRTLNN write the text as it is.
  CMNGLB.LOWCAS.set(false);
  const std::string text = "lower";
  const std::int32_t cc = 1, len = 5;
  PRTLCC(&text_unit, &cc, text.data(), 5, &len);
  PRTLNC(&text_unit, &cc, text.data(), 5, &len);
  // The characters sit in the words lowest byte first, so 0x64636261 reads as "abcd" on a
  // little-endian machine.
  const std::int32_t words[2] = {0x64636261, 0x20202065};  // "abcde   "
  const std::int32_t wlen = 8;
  PRTLNN(&text_unit, &cc, words, &wlen);
  PRTLCN(&text_unit, &cc, words, &wlen);
  EXPECT_EQ(text_records(), (Records{" LOWER", " lower", " abcde", " ABCDE"}));
  EXPECT_EQ(text, "lower") << "the caller's text is not changed";
  PRTLNN(&CMNGLB.LSTHDL, &cc, words, &wlen);
  // The variable holding 1 is passed both as output unit 1 and as the single-spacing count.
  DSPLNS(&cc, &cc, words, &wlen);
  const std::int32_t none = 0;
  DSPLNS(&cc, &cc, words, &none);
  // The length is still 5 for a text of one character; the missing positions read as blanks and do
  // not show in the record.
  PRTSTR("x", 1, &len);
  EXPECT_EQ(records(), (Records{" ABCDE", " ABCDE", " ", " X"})) << "the display upper-cases";
  const std::int32_t two = 2;
  // Two blank lines come out as one record "0", and the call with 0 adds none, which makes five
  // records with the four above.
  PRTBLK(&two);
  PRTBLK(&none);
  EXPECT_EQ(records().back(), "0");
  EXPECT_EQ(records().size(), 5u);
}

TEST_F(OutputLinesTest, LinectCountsAndEjects) {
  struct Case {
    const char* what;
    std::int32_t left, n;
    bool ejects;
    std::int32_t left_after;
  };
  // A full page here has 54 lines. In the last case 3 - 10 gives -7, and the new page starts at 54
  // without those 7 taken off.
  const Case cases[] = {
      {"LINECT(0) on a fresh page", 54, 0, false, 54},
      {"LINECT(0) after one line", 53, 0, true, 54},
      {"to exactly 0", 10, 10, true, 54},
      {"to 1", 10, 9, false, 1},
      {"overflow is not carried", 3, 10, true, 54},
  };
  for (const Case& c : cases) {
    fresh_page(c.left);
    const std::int32_t page = CMNGLB.PAGNUM;
    const std::size_t from = mark();
    LINECT(&c.n);
    // Any record written by LINECT means an eject, since the routine prints no lines of its own.
    EXPECT_EQ(!records_since(from).empty(), c.ejects) << c.what;
    EXPECT_EQ(CMNGLB.PAGNUM, c.ejects ? page + 1 : page) << c.what;
    EXPECT_EQ(CMNSYS.LINLFT, c.left_after) << c.what;
    EXPECT_EQ(CMNGLB.LINREM, c.left_after) << c.what;
  }
  fresh_page(10);
  // The flag is cleared again right after the call, before the check.
  CMNSYS.INTRPT.set(true);
  const std::int32_t three = 3;
  LINECT(&three);
  CMNSYS.INTRPT.set(false);
  EXPECT_EQ(CMNSYS.LINLFT, 10) << "stands still during an interrupt";
}

TEST_F(OutputLinesTest, LineckAndTheSkips) {
  struct Case {
    const char* what;
    char routine;  // K LINECK, C PUTCPG, S PUTSKP, Q PUTCSK
    std::int32_t n, m, left;
    bool ejects;
    std::size_t empty_lines;
    std::int32_t left_after;
  };
  // LINECK also takes its lines off the count: 5 of 20 leaves 15, and 25 goes to a new page and
  // leaves 54 - 25 = 29. PUTCPG leaves the count alone when there is room. PUTSKP ejects at
  // equality, while PUTCSK with M equal still skips.
  const Case cases[] = {
      {"LINECK(-1)", 'K', -1, 0, 20, false, 0, 20},
      {"LINECK(0)", 'K', 0, 0, 20, true, 0, 54},
      {"LINECK(5) with room", 'K', 5, 0, 20, false, 0, 15},
      {"LINECK(25) without", 'K', 25, 0, 20, true, 0, 29},
      {"PUTCPG(20) fits", 'C', 20, 0, 20, false, 0, 20},
      {"PUTCPG(21)", 'C', 21, 0, 20, true, 0, 54},
      {"PUTSKP below the lines left", 'S', 3, 0, 20, false, 3, 17},
      {"PUTSKP equal ejects", 'S', 20, 0, 20, true, 0, 54},
      {"PUTSKP(0)", 'S', 0, 0, 20, false, 0, 20},
      {"PUTCSK with M equal skips", 'Q', 2, 20, 20, false, 2, 18},
      {"PUTCSK with M above ejects", 'Q', 2, 21, 20, true, 0, 54},
  };
  for (const Case& c : cases) {
    fresh_page(c.left);
    const std::int32_t page = CMNGLB.PAGNUM;
    const std::size_t from = mark();
    switch (c.routine) {
      case 'K': LINECK(&c.n); break;
      case 'C': PUTCPG(&c.n); break;
      case 'S': PUTSKP(&c.n); break;
      default: PUTCSK(&c.n, &c.m); break;
    }
    const Records written = records_since(from);
    EXPECT_EQ(CMNGLB.PAGNUM, c.ejects ? page + 1 : page) << c.what;
    // The records are compared only without an eject, because a new page adds its own heading
    // records.
    if (!c.ejects) {
      EXPECT_EQ(written, Records(c.empty_lines, " ")) << c.what;
    }
    EXPECT_EQ(CMNGLB.LINREM, c.left_after) << c.what;
  }
}

TEST_F(OutputLinesTest, PutstrCutsAtThePageWidth) {
  std::string text;
  // The alphabet repeats every 26 characters, which does not divide 80, so the three pieces start
  // with different letters (a, c, e) and a wrong cut would show.
  for (int i = 0; i < 200; ++i) text += static_cast<char>('a' + i % 26);
  struct Case {
    std::int32_t left;
    bool eject_first, eject_after;  // a new page before the lines, or after them
  };
  // The text needs three lines. Ten left is enough, two left ejects before printing, and exactly
  // three left prints first and then ejects when the count reaches 0.
  for (const Case& c : {Case{10, false, false}, Case{2, true, false}, Case{3, false, true}}) {
    fresh_page(c.left);
    const std::int32_t page = CMNGLB.PAGNUM;
    const std::size_t from = mark();
    const std::int32_t len = 200;
    PUTSTR(text.data(), 200, &len);
    Records written = records_since(from);
    EXPECT_EQ(CMNGLB.PAGNUM, c.eject_first || c.eject_after ? page + 1 : page) << c.left;
    // A page starts with the heading and an empty line.
    if (c.eject_first) written.erase(written.begin(), written.begin() + 2);
    // An eject after the text puts the two page-opening records at the end, so they are taken off
    // there.
    if (c.eject_after) written.resize(written.size() - 2);
    EXPECT_EQ(written, (Records{" " + text.substr(0, 80), " " + text.substr(80, 80), " " + text.substr(160)}))
        << c.left;
    // After an early eject the three lines come off the new page, leaving 51; after a late one the
    // new page is untouched at 54.
    EXPECT_EQ(CMNGLB.LINREM, c.eject_first ? 54 - 3 : c.eject_after ? 54 : c.left - 3) << c.left;
  }
  // Upper case on the way, and a page width of 0 does not divide by zero.
  CMNGLB.LOWCAS.set(false);
  // A width of 0 is raised to 1, so each character becomes a line of its own.
  CMNGLB.PAGWID = 0;
  fresh_page(54);
  const std::size_t from = mark();
  const std::int32_t len = 3;
  PUTSTR("abc", 3, &len);
  EXPECT_EQ(records_since(from), (Records{" A", " B", " C"}));
}

TEST_F(OutputLinesTest, Composers) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    std::vector<std::int32_t> args;  // PUTNBS: N; PUT3SA: P1 J1 P2 J2 P3 J3
    char routine;                    // N PUTNBS, 3 PUT3S, A PUT3SA
    Records records;
  };
  const std::string ten = "0123456789";
  // The expected records begin with the carriage-control blank, so 4 blanks of text show as 5. In
  // the overlap case "abc" covers columns 3 to 5, Z replaces the b in column 4, and "xy" ends at
  // column 10. In the last case just "ab" fits, in columns 254 and 255.
  const Case cases[] = {
      {"blanks then text", {"abc"}, {4}, 'N', {"     abc"}},
      {"no blanks, empty text", {""}, {0}, 'N', {}},
      {"negative blanks count as none", {"abc"}, {-3}, 'N', {" abc"}},
      {"joined", {"ab", "", "cd"}, {}, '3', {" abcd"}},
      {"three empty texts", {"", "", ""}, {}, '3', {}},
      {"right-justified before column 1", {ten, "", ""}, {4, 1, 0, 0, 0, 0}, 'A', {" 6789"}},
      {"left, right and overlap", {"abc", "xy", "Z"}, {3, 0, 10, 1, 4, 0}, 'A', {"   aZc   xy"}},
      {"columns beyond 255 dropped", {"abc"}, {254, 0, 0, 0, 0, 0}, 'A', {std::string(254, ' ') + "ab"}},
  };
  for (const Case& c : cases) {
    const std::size_t from = mark();
    auto len = [&](std::size_t i) { return static_cast<std::int32_t>(c.texts[i].size()); };
    if (c.routine == 'N') {
      const std::int32_t l = len(0);
      PUTNBS(&c.args[0], c.texts[0].data(), l, &l);
    } else if (c.routine == '3') {
      const std::int32_t l1 = len(0), l2 = len(1), l3 = len(2);
      PUT3S(c.texts[0].data(), l1, &l1, c.texts[1].data(), l2, &l2, c.texts[2].data(), l3, &l3);
    } else {
      std::vector<std::string> t = c.texts;
      // Cases that name one text are filled up to three with empty ones, as PUT3SA takes three.
      t.resize(3);
      const std::int32_t l1 = static_cast<std::int32_t>(t[0].size()), l2 = static_cast<std::int32_t>(t[1].size()),
                         l3 = static_cast<std::int32_t>(t[2].size());
      // The widest page keeps a 255-character line in one record; a narrower one would cut it into
      // pieces.
      CMNGLB.PAGWID = 255;
      PUT3SA(t[0].data(), l1, &l1, &c.args[0], &c.args[1], t[1].data(), l2, &l2, &c.args[2], &c.args[3],
             t[2].data(), l3, &l3, &c.args[4], &c.args[5]);
    }
    EXPECT_EQ(records_since(from), c.records) << c.what;
  }
}

TEST_F(OutputLinesTest, DpheadWithABlankLabelOnlyEjects) {
  fresh_page(54);
  // With 54 lines left the page counts as unused, so DPHEAD has nothing to eject.
  DPHEAD();
  EXPECT_TRUE(records().empty()) << "a fresh page, blank label, no split files";
  fresh_page(40);
  DPHEAD();
  const Records written = records();
  // The new page brings two records: the heading, marked "1" for a new page, and an empty line.
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0][0], '1');
  EXPECT_EQ(written[1], " ");
}

TEST_F(OutputLinesTest, ResultsOffAndOn) {
  fresh_page(30);
  CMNGLB.PAGNUM = 4;
  RSLTNO();
  EXPECT_EQ(CMNSYS.OUTUNT[0], -1);
  const std::int32_t five = 5, len = 3;
  // None of these calls may leave a trace while output is off: no record and no change to the
  // lines left.
  LINECT(&five);
  PUTSTR("abc", 3, &len);
  prtlnc(CMNGLB.LSTHDL, 1, "gone");
  EXPECT_EQ(CMNSYS.LINLFT, 30);
  EXPECT_TRUE(records().empty());
  // Both values are spoiled on purpose to show that RSLTRS brings back the saved 30 and 4 and does
  // not merely leave them alone.
  CMNGLB.LINREM = 1;
  CMNGLB.PAGNUM = 9;
  RSLTRS();
  EXPECT_EQ(CMNSYS.OUTUNT[0], -3);
  EXPECT_EQ(CMNGLB.LINREM, 30);
  EXPECT_EQ(CMNGLB.PAGNUM, 4);
  // One level: a second RSLTNO saves the "off" setting.
  RSLTNO();
  RSLTNO();
  RSLTRS();
  EXPECT_EQ(CMNSYS.OUTUNT[0], -1);
}

}  // namespace
}  // namespace zevo::testing
