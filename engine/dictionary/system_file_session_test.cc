// System files the engine saved, changed in one word and read by GET in a
// whole attached session of the scripted front end: a print or write format
// no command could give, or a header that names another weight entry, must
// end in the reader's own numbers, and DUMP and a pass over the cases then
// show every value of the file.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/attached_session_test_support.h"
#include "zevo/frontend_link.h"

namespace zevo::dict::testing {
namespace {

using Bytes = std::vector<char>;

constexpr std::size_t kWeightOffset = 76;  // the header's fourth word

class ChangedSystemFile : public AttachedSessionTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AttachedSessionTest::SetUp());
    // Two numerics (one of them the weight, one with a missing value) and
    // two strings, one of them long, saved compressed.
    const std::vector<std::string> console =
        run({"DATA LIST / AGE 1-2 NAME 4-23 (A) CODE 25-28 (A) WT 30-31.", "BEGIN DATA.",
             "31 Anna Maria Svensson  abc   2", "99 Bo                   X     1", "END DATA.",
             "MISSING VALUES AGE (99).", "VALUE LABELS AGE 31 'Thirty-one'.", "WEIGHT BY WT.",
             "SAVE OUTFILE='" + path("good.sav") + "'."});
    ASSERT_EQ(count(console, "Error #"), 0u);
    std::ifstream in(path("good.sav"), std::ios::binary);
    good = Bytes(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(good.size(), kWeightOffset + 4);
  }

  // The offset of the variable record's name NAME (8 characters).
  std::size_t name_at(const char* name) const {
    std::string field(name);
    field.resize(8, ' ');
    const auto at = std::search(good.begin(), good.end(), field.begin(), field.end());
    EXPECT_NE(at, good.end()) << name;
    return static_cast<std::size_t>(at - good.begin());
  }
  std::int32_t word_at(std::size_t at) const {
    std::int32_t v;
    std::memcpy(&v, good.data() + at, 4);
    return v;
  }
  // The console of GET FILE= the saved file with WORD at AT, two DUMPs and
  // a pass between them.
  std::vector<std::string> get_changed(std::size_t at, std::int32_t word) const {
    Bytes bad = good;
    std::memcpy(bad.data() + at, &word, 4);
    std::ofstream(path("bad.sav"), std::ios::binary).write(bad.data(), static_cast<std::streamsize>(bad.size()));
    return run({"GET FILE='" + path("bad.sav") + "'.", "DUMP.", "COMPUTE TWICE = AGE * 2.", "EXECUTE.", "DUMP."});
  }
  // The reader lists on unit 3, which an attached session does not show;
  // here it goes where unit 1 goes.
  static std::vector<std::string> run(const std::vector<std::string>& lines) {
    return AttachedSessionTest::run(lines, [](std::int32_t type) {
      if (type == IPCT_LINE) CMNSYS.OUTUNT[2] = CMNSYS.OUTUNT[0];
    });
  }

  Bytes good;
};

TEST_F(ChangedSystemFile, AFormatNoCommandGivesBecomesTheDefaultWithAWarning) {
  // Whole words outside the format table, and one bit flipped in each byte
  // of the word the engine wrote.
  const std::int32_t words[] = {1000000, 32767, 65535, -1000000, INT_MIN, -67584, 0, 0x0005FFFF, 0x00010000};
  for (const char* variable : {"AGE", "NAME", "CODE", "WT"}) {
    for (const std::size_t at : {name_at(variable) - 8, name_at(variable) - 4}) {
      std::vector<std::int32_t> table(std::begin(words), std::end(words));
      for (int bit : {7, 15, 23, 31}) table.push_back(word_at(at) ^ (1 << bit));
      for (const std::int32_t word : table) {
        const std::string what = std::string(variable) + (at + 8 == name_at(variable) ? " print " : " write ") +
                                 std::to_string(word);
        const std::vector<std::string> console = get_changed(at, word);
        EXPECT_EQ(count(console, "Warning # 5255"), 1u) << what;
        EXPECT_EQ(count(console, std::string("  Variable ") + variable + " given the default format."), 1u) << what;
        EXPECT_EQ(count(console, "Error #"), 0u) << what;
        // Every value of the file, in both passes, the strings whole.
        EXPECT_EQ(count(console, "End of dump, total cases dumped -    2"), 2u) << what;
        EXPECT_EQ(count(console, "Anna Maria Svensson"), 2u) << what;
        EXPECT_EQ(count(console, "CODE     abc"), 2u) << what;
        EXPECT_EQ(count(console, "TWICE"), 3u) << what;  // the table of the second DUMP and its two cases
      }
    }
  }
}

TEST_F(ChangedSystemFile, PrintFormatsMadeFromWideInputFormatsAreKept) {
  // Print formats wider than the types take when typed, as the engine
  // makes them for input formats of the widest fields (the in-line
  // records are shorter than the fields: those values are missing).
  const std::string file = path("wide.sav");
  const std::vector<std::string> console =
      run({"DATA LIST / A 1-40 (COMMA) B 41-80 (DOLLAR) C 81-120 (PCT) D 121-160 (Z).", "BEGIN DATA.", "1",
           "END DATA.", "SAVE OUTFILE='" + file + "'.", "GET FILE='" + file + "'.", "DISPLAY DICTIONARY."});
  EXPECT_EQ(count(console, "Warning # 5255"), 0u);
  EXPECT_EQ(count(console, "Error #"), 0u);
  for (const char* format : {"COMMA53", "DOLLAR54", "PCT41", "F41"})
    EXPECT_EQ(count(console, std::string("Print Format: ") + format), 1u) << format;
}

TEST_F(ChangedSystemFile, AWeightEntryOtherThanANumericIsRefused) {
  // Entries: AGE, NAME and its two continuations, CODE, WT.
  // A file read is weighted by the entry, so AGE's missing value 99 leaves
  // the second case out of both passes.
  const struct {
    std::int32_t weight;
    const char* error;  // null: read
    const char* dumped = "";
  } cases[] = {{0, nullptr, "2"}, {1, nullptr, "1"}, {2, "Error # 5256"}, {3, "Error # 5256"},
               {4, "Error # 5256"}, {5, "Error # 5256"}, {6, nullptr, "2"}, {7, "Error # 5256"},
               {-1, "Error # 5256"}, {INT_MAX, "Error # 5256"}, {INT_MIN, "Error # 5256"}};
  for (const auto& c : cases) {
    const std::vector<std::string> console = get_changed(kWeightOffset, c.weight);
    const std::string what = "weight entry " + std::to_string(c.weight);
    if (c.error) {
      EXPECT_EQ(count(console, c.error), 1u) << what;
      EXPECT_EQ(count(console, "End of dump"), 0u) << what;
    } else {
      EXPECT_EQ(count(console, "Error #"), 0u) << what;
      EXPECT_EQ(count(console, std::string("End of dump, total cases dumped -    ") + c.dumped), 2u) << what;
    }
  }
}

}  // namespace
}  // namespace zevo::dict::testing
