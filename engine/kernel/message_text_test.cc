// The message-text readers on small message files built by the catalogue
// compiler (texts like "Text 1234.", so nothing depends on the system's
// wording), through the exported routines: lookup, joined lines, templates,
// the cache, undefined numbers and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/blocks/kernel_blocks.h"
#include "engine/files/file_layer_test_support.h"
#include "engine/kernel/message_file_layout.h"
#include "engine/kernel/message_text.h"
#include "engine/kernel/session_record.h"
#include "messages/message_catalogue.h"
#include "zevo/messages.h"

namespace zevo::kernel {
namespace {

namespace layout = message_file;

// Builds small message files from a catalogue in memory, opens them through the file layer and
// checks what the exported readers return. The fixture saves CMNERR and the engine version,
// empties the one-message cache, and undoes its changes afterwards, because the readers share that
// state. A test first calls attach, which fills CMNERR from the header; lookups, joined texts and
// cached messages then depend on it, while template filling works from its arguments alone. The
// damage tests patch single words in the built bytes before opening them.
class MessageTextTest : public testing::FileLayerTest {
 protected:
  void SetUp() override {
    FileLayerTest::SetUp();
    saved_ = CMNERR;
    saved_engine_ = CMNSYS.ENGVER;
    CMNSYS.ENGVER = 60002;
    // A message kept from an earlier test would otherwise be answered from memory, without
    // touching this test's file.
    session().message_cache = MessageCache{};
  }
  void TearDown() override {
    CMNERR = saved_;
    CMNSYS.ENGVER = saved_engine_;
    session().message_cache = MessageCache{};
    FileLayerTest::TearDown();
  }

  // Writes BYTES as the message file and opens it as the engine does.
  std::int32_t open_bytes(const std::vector<std::uint8_t>& bytes) {
    std::string file = path("zevo.err");
    write_contents(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The record length is given in bytes, four to each of the RECLEN words. It has to match the
    // RECLEN the file was built with, or the readers would look for words in the wrong records.
    describe(file, 5, 0, 4 * CMNERR.RECLEN);
    std::int32_t handle = define("msgtxt");
    std::int32_t mode = 1, rc = -1;
    FOPEN2(&handle, &mode, &rc);
    EXPECT_EQ(rc, 0);
    return handle;
  }
  MessageFileHeader attach(const messages::Catalogue& catalogue) {
    return attach_message_file(open_bytes(messages::build_message_file(catalogue, CMNERR.RECLEN)));
  }

  static std::string gettxt(std::int32_t number, std::int32_t maxlen, std::uint8_t* found = nullptr) {
    // The question marks make unwritten characters visible in a comparison. A negative maxlen is
    // raised to 0 first, since the cast to size_t would turn it into a huge size.
    std::string text(static_cast<std::size_t>(std::max(maxlen, 0)), '?');
    std::int32_t len = -1;
    // 9 is neither 0 nor 1, so a GETTXT that leaves the flag unset fails the caller's check.
    std::uint8_t f = 9;
    GETTXT(&number, text.data(), static_cast<std::int32_t>(text.size()), &maxlen, &len, &f);
    if (found) *found = f;
    return text.substr(0, static_cast<std::size_t>(std::max(len, 0)));
  }

  blocks::CmnErr saved_{};
  std::int32_t saved_engine_ = 0;
};

// A number splits into group and item by hundreds: 19192 is group 191, item 92. The trailing
// blanks of its first line test the joining, and 1299 has one placeholder more than the two
// arguments GETTXS is later given.
const messages::Catalogue kCatalogue = {
    {2, {"Text 2."}},
    {1234, {"Text 1234."}},
    {1299, {"text )1 and )2 and )3."}},
    {19192, {"Text 19192,   ", "second line."}},
};

TEST_F(MessageTextTest, HeaderSetsTheFileState) {
  ASSERT_EQ(attach(kCatalogue).status, MessageFileStatus::kUsable);
  // NGROUP is the highest group number, 19192 / 100 = 191, not the number of groups that have
  // messages.
  EXPECT_EQ(CMNERR.NGROUP, 191);
  EXPECT_EQ(CMNERR.INDEX, layout::kHeaderWords);
  EXPECT_EQ(CMNSYS.MSGVER, 60002);
}

TEST_F(MessageTextTest, ErrlocFindsGroupAndItem) {
  ASSERT_EQ(attach(kCatalogue).status, MessageFileStatus::kUsable);
  struct Case {
    std::int32_t number;
    bool found;
    std::int32_t lines;
  };
  const Case cases[] = {
      {2, true, 1},       // group 0, item 2
      {19192, true, 2},   // group 191, item 92
      {1234, true, 1},
      {3, false, 0},      // item without a text
      {1300, false, 0},   // item above the group's limit
      {500, false, 0},    // group without items
      {19300, false, 0},  // group above the highest
      {-2, false, 0},
  };
  std::vector<std::int32_t> buffer(static_cast<std::size_t>(CMNERR.RECLEN));
  for (const Case& c : cases) {
    std::int32_t pos = -1, lines = -1;
    std::uint8_t found = 9, ioerr = 9;
    ERRLOC(&c.number, buffer.data(), &pos, &lines, &found, &ioerr);
    EXPECT_EQ(found, c.found ? 1 : 0) << c.number;
    EXPECT_EQ(ioerr, 0) << c.number;
    EXPECT_EQ(lines, c.lines) << c.number;
    if (!c.found) continue;
    // The buffer holds the text's record: its count word, then the words.
    std::int32_t w = pos % CMNERR.RECLEN, rec = pos / CMNERR.RECLEN + 1;
    std::int32_t n = 0;
    char count[4];
    std::int32_t one = 1, four = 4;
    // pos counts words from 0 over the whole file, while records count from 1: with a RECLEN of
    // 100, pos 250 would be word 50 of record 3. This call takes the count word and advances w and
    // rec, so the next one starts at the first text word even if that lies in the following
    // record.
    ERRMV(buffer.data(), &w, &rec, count, 4, &one, &four, &ioerr);
    std::memcpy(&n, count, 4);
    char text[40];
    std::int32_t chars = 40;
    ERRMV(buffer.data(), &w, &rec, text, 40, &n, &chars, &ioerr);
    EXPECT_EQ(ioerr, 0);
    std::string first = kCatalogue.at(c.number)[0];
    // Text is stored in whole words of four characters, so "Text 2." with its 7 characters takes
    // two words. Only the catalogue's own length is compared, which leaves out what follows it.
    EXPECT_EQ(std::string(text, first.size()), first);
  }
}

TEST_F(MessageTextTest, GettxtJoinsLinesAndReportsUndefined) {
  ASSERT_EQ(attach(kCatalogue).status, MessageFileStatus::kUsable);
  struct Case {
    std::int32_t number;
    std::int32_t maxlen;
    std::string text;
    bool found;
  };
  // The first line of 19192 has 14 characters with its trailing blanks, so at maxlen 15 nothing of
  // the second line appears, and the result ends at the comma, 11 characters long. A maxlen of 0
  // still reports the message as found.
  const Case cases[] = {
      {19192, 80, "Text 19192, second line.", true},
      {19192, 15, "Text 19192,", true},  // full after the first line
      {19192, 5, "Text", true},
      {2, 80, "Text 2.", true},
      {77, 80, "Undefined message.", false},
      {77, 9, "Undefined", false},
      {2, 0, "", true},
  };
  for (const Case& c : cases) {
    std::uint8_t found = 9;
    EXPECT_EQ(gettxt(c.number, c.maxlen, &found), c.text) << c.number << " " << c.maxlen;
    EXPECT_EQ(found, c.found ? 1 : 0) << c.number;
  }
}

TEST_F(MessageTextTest, GettxmFillsPlaceholders) {
  struct Case {
    const char* what;
    std::string source;
    std::vector<std::string> args;
    std::int32_t maxlen;
    std::string text;
    std::int32_t len;
  };
  // An argument is cut so that the template's own characters fit: "Name " and " is bad." take 13
  // of 20, leaving 7 for the alphabet. In "A )1 B )2" at 6 the template takes 5, so one digit
  // remains and "zz" is dropped. Template characters past maxlen still count, so the length can
  // exceed maxlen.
  const Case cases[] = {
      {"arguments lose their blanks", "File )1 has )2 cases.", {"  data  ", "12"}, 40,
       "File data has 12 cases.", 23},
      {"a doubled parenthesis gives one", "Count ))1 of )1", {"7"}, 40, "Count )1 of 7", 13},
      {"a placeholder above the arguments stays", "A )1 b )2 c )3", {"x", "y"}, 40,
       "A x b y c )3", 12},
      {"digit 0 and other characters are ordinary", "a )0 )x )", {"x"}, 40, "A )0 )x )", 9},
      {"the first letter is upper-cased", "  lower case  ", {}, 40, "Lower case", 10},
      {"a long argument is cut to keep the words after it", "Name )1 is bad.",
       {"abcdefghijklmnopqrstuvwxyz"}, 20, "Name abcdefg is bad.", 20},
      {"after a cut later arguments are left out", "A )1 B )2", {"123456789", "zz"}, 6,
       "A 1 B ", 6},
      {"maxlen 0 measures the full length", "File )1 has )2 cases.", {"data", "12"}, 0, "", 23},
      {"template characters beyond maxlen are counted", "abcdefgh", {}, 4, "Abcd", 8},
  };
  for (const Case& c : cases) {
    std::string args;
    // 26 is the length of the longest argument, the alphabet, so resize pads the arguments and
    // cuts none.
    const std::int16_t arglen = 26;
    for (const std::string& a : c.args) {
      std::string padded = a;
      padded.resize(arglen, ' ');
      args += padded;
    }
    const std::int16_t nargs = static_cast<std::int16_t>(c.args.size());
    const std::int16_t srclen = static_cast<std::int16_t>(c.source.size());
    std::string text(static_cast<std::size_t>(c.maxlen), '?');
    std::int32_t len = -1;
    std::int32_t result =
        GETTXM(c.source.data(), srclen, &srclen, args.data(), static_cast<std::int32_t>(args.size()),
               &arglen, &nargs, text.data(), c.maxlen, &c.maxlen, &len);
    EXPECT_EQ(result, len) << c.what;
    EXPECT_EQ(len, c.len) << c.what;
    // The length may exceed the buffer, as with maxlen 0, where it is 23 and TEXT is empty.
    std::string shown = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(len)));
    EXPECT_EQ(shown, c.text) << c.what;
    // No source or argument contains a question mark, so one found here is a character GETTXM
    // never wrote.
    EXPECT_EQ(text.find('?'), std::string::npos) << c.what << ": TEXT is blank-filled";
  }
}

TEST_F(MessageTextTest, GettxsReadsTheFileOnceForARepeatedNumber) {
  ASSERT_EQ(attach(kCatalogue).status, MessageFileStatus::kUsable);
  auto gettxs = [](std::int32_t number) {
    // Two arguments of four characters each; the length 8 passed below leaves out the terminating
    // null.
    const char args[] = "one two ";
    const std::int16_t arglen = 4, nargs = 2;
    char text[60];
    std::int32_t maxlen = 60, len = -1;
    GETTXS(&number, args, 8, &arglen, &nargs, text, 60, &maxlen, &len);
    return std::string(text, static_cast<std::size_t>(len));
  };
  EXPECT_EQ(gettxs(1299), "Text one and two and )3.");
  // With the file unreachable, only the kept message can still be given.
  CMNERR.NGROUP = -1;
  EXPECT_EQ(gettxs(1299), "Text one and two and )3.");
  // Message 2 is in the catalogue, but with NGROUP at -1 its group 0 already lies above the
  // highest.
  EXPECT_EQ(gettxs(2), "") << "an undefined message gives LEN 0";
  // The failed lookup must also drop 1299, so that no old text stays under a number.
  EXPECT_EQ(session().message_cache.number, -1);
}

TEST_F(MessageTextTest, DamagedFilesFailTheReadNotTheEngine) {
  // Each case damages one word of a sound file (word offsets into the file).
  std::vector<std::uint8_t> sound = messages::build_message_file(kCatalogue, CMNERR.RECLEN);
  auto word = [&](std::size_t offset) {
    std::int32_t v;
    std::memcpy(&v, sound.data() + 4 * offset, 4);
    return v;
  };
  const std::size_t index = layout::kHeaderWords;
  // The index has two words per group, the first being the offset of the group's item table. An
  // item entry also has two words, text offset and then line count, so 1234 is entry 34 of table
  // 12.
  const std::size_t table12 = static_cast<std::size_t>(word(index + 2 * 12));
  const std::size_t text1234 = static_cast<std::size_t>(word(table12 + 2 * 34));
  struct Case {
    const char* what;
    std::size_t offset;
    std::int32_t value;
  };
  const Case cases[] = {
      {"item table beyond the end", index + 2 * 12, 0x7ffffff0},
      {"negative item table", index + 2 * 12, -8},
      {"text beyond the end", table12 + 2 * 34, 0x7fffff00},
      {"negative text offset", table12 + 2 * 34, -1},
      {"negative line count", table12 + 2 * 34 + 1, -3},
      {"huge line count", table12 + 2 * 34 + 1, 0x7fffffff},
      {"huge word count", text1234, 0x7fffffff},
      {"negative word count", text1234, -5},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = sound;
    std::memcpy(bytes.data() + 4 * c.offset, &c.value, 4);
    // Closes the previous case's file and restarts the layer, so each damaged copy is opened
    // afresh.
    FCLALL();
    start_layer();
    // The damage lies behind the header, so attaching still succeeds and only the later read can
    // notice it.
    ASSERT_EQ(attach_message_file(open_bytes(bytes)).status, MessageFileStatus::kUsable);
    std::uint8_t found = 9;
    std::string text = gettxt(1234, 80, &found);
    EXPECT_EQ(found, 0) << c.what;
    // Damage is reported through the found flag alone; no error may be raised on the way.
    EXPECT_TRUE(capture.errors.empty()) << c.what;
  }
}

TEST_F(MessageTextTest, HeaderChecks) {
  struct Case {
    const char* what;
    int word;
    std::int32_t value;
    MessageFileStatus status;
  };
  const Case cases[] = {
      {"sound", layout::kVersionWord, 60002, MessageFileStatus::kUsable},
      {"old file", layout::kVersionWord, 60001, MessageFileStatus::kIncompatible},
      {"needs a newer engine", layout::kOldestEngineWord, 60003, MessageFileStatus::kIncompatible},
      {"no index", layout::kIndexOffsetWord, 0, MessageFileStatus::kUnreadable},
      {"negative group count", layout::kHighestGroupWord, -1, MessageFileStatus::kUnreadable},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = messages::build_message_file(kCatalogue, CMNERR.RECLEN);
    // The header word constants count from 1, unlike the offsets in the damage test, hence the
    // subtraction.
    std::memcpy(bytes.data() + 4 * (c.word - 1), &c.value, 4);
    FCLALL();
    start_layer();
    CMNSYS.ENGVER = 60002;
    // -1 is a marker: a refused file must leave it in place, and a usable one replaces it with
    // 191.
    CMNERR.NGROUP = -1;
    EXPECT_EQ(attach_message_file(open_bytes(bytes)).status, c.status) << c.what;
    EXPECT_EQ(CMNERR.NGROUP, c.status == MessageFileStatus::kUsable ? 191 : -1) << c.what;
  }
  // A file shorter than its header.
  FCLALL();
  start_layer();
  EXPECT_EQ(attach_message_file(open_bytes({})).status, MessageFileStatus::kUnreadable);
}

}  // namespace
}  // namespace zevo::kernel
