// Variable labels through the exported interface: stored on the label file,
// cut at 1024 characters, fetched whole or in part, upper-cased unless lower
// case is kept, and a damaged record reported rather than read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dictionary/label_test_support.h"

namespace zevo::dict {
namespace {

using testing::LabelTest;

using VariableLabels = LabelTest;

// The alphabet repeats every 26 characters, which does not divide the 120 characters of a piece,
// so a piece dropped or repeated inside a label changes the text.
std::string letters(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
  return s;
}

// Stores each text through one of the two store routines, then fetches it through both fetch
// routines, which must agree on length and bytes.
TEST_F(VariableLabels, StoredAndFetched) {
  struct Case {
    const char* what;
    std::string text;
    std::int32_t len;     // as given to the store
    bool whole_words;     // VRLBLD (numeric buffer) or VRLBLC
    std::int32_t maxlen;  // as given to the fetch
    bool lower_kept;
    std::int32_t stored;  // LEN the fetch returns
    std::string fetched;  // BUF(1..MAXLEN)
  };
  const std::string a1500 = letters(1500);
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF.
  auto upper = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  };
  // The stored length, not the copied one, is returned: 40 for a buffer of 10. The 250 characters
  // go to the file as pieces of 120, 120 and 10, the last filled up to 12, and must come back
  // without a gap.
  const Case cases[] = {
      {"1500 characters from a numeric buffer keep 1024", a1500, 1500, true, 1500, true, 1024,
       a1500.substr(0, 1024) + std::string(476, ' ')},
      {"1500 characters from a character text keep 1024", a1500, 1500, false, 1100, true, 1024,
       a1500.substr(0, 1024) + std::string(76, ' ')},
      {"exactly 1024 are kept whole", a1500.substr(0, 1024), 1024, false, 1024, true, 1024, a1500.substr(0, 1024)},
      {"a shorter buffer gets the first characters and the whole length", letters(40), 40, false, 10, true, 40,
       letters(10)},
      {"a longer buffer is blank after the label", "Sex", 3, false, 8, true, 3, "Sex     "},
      {"upper-cased unless lower case is kept", "Sex of the person", 17, false, 17, false, 17,
       "SEX OF THE PERSON"},
      {"a label over several pieces comes back whole", letters(250), 250, false, 250, false, 250,
       upper(letters(250))},
      {"a buffer of no characters still gives the length", "Sex", 3, true, 0, true, 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> text(c.text.begin(), c.text.end());
    text.resize((text.size() + 3) / 4 * 4, ' ');  // a numeric buffer is whole words
    std::int32_t len = c.len, pos = -1;
    if (c.whole_words)
      VRLBLD(text.data(), &len, &pos);
    else
      VRLBLC(c.text.data(), static_cast<std::int32_t>(c.text.size()), &len, &pos);
    // A position of 0 would mean that nothing was stored, and the fetch would then take the
    // variable to have no label.
    ASSERT_GT(pos, 0);
    // The setting is made after the store because case is changed only in the fetched copy; the
    // record keeps the text as given.
    CMNGLB.LOWCAS.set(c.lower_kept);
    CMNDIC.VRLPOS = pos;
    std::int32_t maxlen = c.maxlen, got = -2;
    // The stars show whether the fetch fills the whole buffer, blanks after the label included.
    std::vector<char> buf(static_cast<std::size_t>(c.maxlen), '*');
    VRLABG(&maxlen, buf.data(), c.maxlen, &got);
    EXPECT_EQ(got, c.stored);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), c.fetched);
    std::vector<char> numeric(static_cast<std::size_t>(c.maxlen), '*');
    VRLABN(&maxlen, numeric.data(), &got);
    EXPECT_EQ(got, c.stored);
    EXPECT_EQ(numeric, buf) << "the numeric-buffer fetch gives the same";
  }
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(VariableLabels, NothingIsStoredForNoCharacters) {
  for (std::int32_t len : {0, -1, -1500}) {
    std::int32_t l = len, pos = -1;
    VRLBLC("Sex", 3, &l, &pos);
    EXPECT_EQ(pos, 0) << len;
    // Both are set again so that the second routine must write its own 0.
    l = len;
    pos = -1;
    VRLBLD("Sex ", &l, &pos);
    EXPECT_EQ(pos, 0) << len;
  }
  // The file is still empty: the next record starts at its first byte.
  std::int32_t l = 3, pos = 0;
  VRLBLC("Sex", 3, &l, &pos);
  // Positions count from 1, which leaves 0 free to mean that there is no label.
  EXPECT_EQ(pos, 1);
}

TEST_F(VariableLabels, NoLabelGivesMinusOneAndBlanks) {
  CMNDIC.VRLPOS = 0;
  std::int32_t maxlen = 12, len = 0;
  char buf[12];
  std::memset(buf, '*', sizeof buf);
  VRLABG(&maxlen, buf, 12, &len);
  EXPECT_EQ(len, -1);
  EXPECT_EQ(std::string(buf, 12), std::string(12, ' '));
  char plain[12];
  // VARLAB returns no length, so blanks are all its caller sees when there is no label.
  VARLAB(&maxlen, plain, 12);
  EXPECT_EQ(std::string(plain, 12), std::string(12, ' '));
}

// Reads the record back as raw words to see the padding, which the fetch routines do not return.
TEST_F(VariableLabels, PaddingOnTheFile) {
  struct Case {
    const char* what;
    bool whole_words;
    std::string buffer;  // the caller's words
    std::string on_file;
  };
  const Case cases[] = {
      {"a character text is padded with blanks", false, "Sex", "Sex "},
      {"a numeric buffer's words are copied as they stand", true, "SexZ", "SexZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::int32_t len = 3, pos = 0;
    if (c.whole_words)
      VRLBLD(c.buffer.data(), &len, &pos);
    else
      VRLBLC(c.buffer.data(), 3, &len, &pos);
    // The record is two 4-byte words, the length and one word of text. The length stays 3 even
    // when a fourth character was copied along.
    std::int32_t handle = CMNGLB.LABFIL, at = pos, two = 2, four = 4;
    char raw[8];
    FVPNT(&handle, &at);
    FVRDXN(&handle, raw, &two, &four);
    std::int32_t n = 0;
    std::memcpy(&n, raw, 4);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(std::string(raw + 4, 4), c.on_file);
  }
}

// The length given and the declared length of the character argument can differ, and the smaller
// one must win: 40 against 5 for the text, 40 against 3 and 2 for the buffers.
TEST_F(VariableLabels, ArgumentsAreNotReadOrWrittenBeyondTheirLength) {
  // Exactly sized heap buffers: the sanitizer sees any byte beyond them.
  std::vector<char> text(5, 'L');
  std::int32_t len = 40, pos = 0;
  VRLBLC(text.data(), 5, &len, &pos);
  CMNDIC.VRLPOS = pos;
  std::vector<char> buf(3, '*');
  std::int32_t maxlen = 40, got = 0;
  VRLABG(&maxlen, buf.data(), 3, &got);
  EXPECT_EQ(got, 5) << "the text held five characters";
  EXPECT_EQ(std::string(buf.begin(), buf.end()), "LLL");
  std::vector<char> plain(2, '*');
  VARLAB(&maxlen, plain.data(), 2);
  EXPECT_EQ(std::string(plain.begin(), plain.end()), "LL");
}

TEST_F(VariableLabels, AnImpossibleStoredLengthIsReported) {
  // One below the range, the first above 1024, and one far too large to read into a buffer.
  for (std::int32_t bad : {-1, 1025, 1 << 30}) {
    capture.errors.clear();
    std::int32_t handle = CMNGLB.LABFIL, one = 1, four = 4, pos = 0;
    // Writes a bare length word with no text after it, which the store routines would not do.
    FVLODN(&handle, &bad, &one, &four, &pos);
    CMNDIC.VRLPOS = pos;
    std::int32_t maxlen = 8, len = 0;
    char buf[8];
    VRLABG(&maxlen, buf, 8, &len);
    EXPECT_EQ(capture.errors, (std::vector<kernel::ReportedError>{{436, 1, 5}})) << bad;
    // The buffer is blanked before the record is looked at, so it holds blanks even when the fetch
    // fails.
    EXPECT_EQ(std::string(buf, 8), std::string(8, ' ')) << bad;
  }
}

TEST_F(VariableLabels, StoringMarksTheDictionaryChanged) {
  // Cleared first, since only a change from 0 to 1 shows that the store set it.
  CMNPDE.DICCHG = 0;
  std::int32_t len = 3, pos = 0;
  VRLBLC("Sex", 3, &len, &pos);
  EXPECT_EQ(CMNPDE.DICCHG, 1);
}

TEST_F(VariableLabels, AnEntryKeepsItsLabelThroughTheDictionary) {
  std::int32_t len = 3, pos = 0;
  VRLBLC("Sex", 3, &len, &pos);
  put("X");
  put("S");
  std::int32_t two = 2;
  DICGET(&two, w());
  // The position goes in after DICGET, which replaces the current variable's fields, and before
  // DICPUT, which writes them back to entry 2.
  CMNDIC.VRLPOS = pos;
  std::int32_t e = 0;
  DICPUT(&two, &e, w());
  struct Case {
    std::int32_t entry;
    std::int32_t len;
    std::string label;
  };
  // Entry 1 is read first and must show no label, so the position set for S has not reached X.
  for (const Case& c : {Case{1, -1, "        "}, Case{2, 3, "Sex     "}}) {
    std::int32_t n = c.entry;
    DICGET(&n, w());
    std::int32_t maxlen = 8, got = 0;
    char buf[8];
    VRLABN(&maxlen, buf, &got);
    EXPECT_EQ(got, c.len) << c.entry;
    EXPECT_EQ(std::string(buf, 8), c.label) << c.entry;
  }
}

}  // namespace
}  // namespace zevo::dict
