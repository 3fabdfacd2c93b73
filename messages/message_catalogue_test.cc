// The catalogue compiler, tested by what it emits: parse faults by line, and
// the words of the file it builds read back by offset.
#include "messages/message_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/kernel/message_file_layout.h"

namespace zevo::messages {
namespace {

namespace layout = kernel::message_file;

// Checks the compiler from outside: parsing by comparing catalogues and error texts, building by
// following offsets through the finished bytes as a reader would. word_at and chars_at do that
// reading, and both take offsets in words, not bytes. word_at puts the low byte first itself, so
// the result does not depend on the host, and fails by exception past the end. The last test
// parses the real catalogue named at build time.
std::int32_t word_at(const std::vector<std::uint8_t>& file, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | file.at(4 * offset + static_cast<std::size_t>(i));
  return static_cast<std::int32_t>(v);
}

// Returns the padding blanks too, so expected texts must be padded before comparing.
std::string chars_at(const std::vector<std::uint8_t>& file, std::size_t offset,
                     std::size_t words) {
  return std::string(reinterpret_cast<const char*>(file.data()) + 4 * offset, 4 * words);
}

// The input mixes a tab indent, a CR LF line end and numbers out of order; the catalogue comes
// back trimmed and sorted by number.
TEST(MessageCatalogue, ParsesMessagesAndContinuationLines) {
  ParseResult r = parse_catalogue(
      "# comment\n"
      "\n"
      "2 Text 2.\n"
      "19192  Text 19192,\n"
      "\t  second line.  \r\n"
      "7 Text )1 and )2.\n");
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(r.catalogue, (Catalogue{{2, {"Text 2."}},
                                    {7, {"Text )1 and )2."}},
                                    {19192, {"Text 19192,", "second line."}}}));
}

TEST(MessageCatalogue, ReportsEachFaultWithItsLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // One character over the limit of 74.
  const std::string long_line(75, 'x');
  // Kept in a named string because the case table holds only a pointer into it.
  const std::string long_text = "5 " + long_line + "\n";
  const Case cases[] = {
      {"  orphan\n", "line 1: continuation line before any message"},
      {"5 A.\n5 B.\n", "line 2: message 5 appears twice"},
      {"x5 A.\n", "line 1: a message line starts with its number"},
      {"5A.\n", "line 1: a message line starts with its number"},
      {"99999999999 A.\n", "line 1: a message line starts with its number"},
      {"5\n", "line 1: empty text"},
      {long_text.c_str(), "line 1: text line longer than 74 characters"},
  };
  for (const Case& c : cases) {
    ParseResult r = parse_catalogue(c.text);
    // Stops the test on a wrong count, since the next line reads the first error; it also shows
    // that one fault is not reported twice.
    ASSERT_EQ(r.errors.size(), 1u) << c.text;
    EXPECT_EQ(r.errors[0], c.error) << c.text;
  }
}

TEST(MessageCatalogue, BuildsHeaderIndexItemTablesAndTexts) {
  // The two numbers fall into groups 0 and 191, which leaves a wide gap in the index, and the
  // second has two lines to step through.
  const Catalogue catalogue = {{2, {"Text 2."}}, {19192, {"Text 19192,", "two."}}};
  const std::int32_t record = 16;
  std::vector<std::uint8_t> file = build_message_file(catalogue, record);
  ASSERT_EQ(file.size() % (4 * record), 0u) << "whole records";

  const std::int32_t index = word_at(file, 0);
  const std::int32_t groups = word_at(file, 1);
  EXPECT_EQ(index, layout::kHeaderWords);
  EXPECT_EQ(groups, 191);
  // Header words are numbered from 1 and word_at counts from 0, hence the minus one.
  EXPECT_EQ(word_at(file, layout::kVersionWord - 1), 60002);
  EXPECT_EQ(word_at(file, layout::kOldestEngineWord - 1), 60002);

  struct Lookup {
    std::int32_t number;
    std::vector<std::string> lines;
  };
  for (const Lookup& l : {Lookup{2, {"Text 2."}}, Lookup{19192, {"Text 19192,", "two."}}}) {
    // 19192 splits into group 191 and item 92.
    std::int32_t group = l.number / 100, item = l.number % 100;
    std::int32_t table = word_at(file, static_cast<std::size_t>(index + 2 * group));
    std::int32_t limit = word_at(file, static_cast<std::size_t>(index + 2 * group + 1));
    ASSERT_GT(table, 0) << l.number;
    // Each message is the only one of its group, so the group's highest item is the message's own.
    EXPECT_EQ(limit, item) << l.number;
    std::int32_t text = word_at(file, static_cast<std::size_t>(table + 2 * item));
    EXPECT_EQ(word_at(file, static_cast<std::size_t>(table + 2 * item + 1)),
              static_cast<std::int32_t>(l.lines.size()));
    std::size_t at = static_cast<std::size_t>(text);
    for (const std::string& line : l.lines) {
      std::size_t words = static_cast<std::size_t>(word_at(file, at));
      std::string expected = line;
      // Pads to whole words as the builder does: "Text 19192," has 11 characters and grows to 12,
      // while "two." stays at 4.
      expected.resize(4 * ((line.size() + 3) / 4), ' ');
      EXPECT_EQ(chars_at(file, at + 1, words), expected) << l.number;
      // Steps over the count word and the text to the next line's count.
      at += 1 + words;
    }
  }
  // Groups between the two have no item table.
  EXPECT_EQ(word_at(file, static_cast<std::size_t>(index + 2 * 100)), 0);
}

TEST(MessageCatalogue, WritesTheDefaultInstallationRecord) {
  // A record length of 0 selects the engine's own. Even an empty catalogue has group 0 as its
  // highest, so two index words follow the header and padding fills up the second record.
  std::vector<std::uint8_t> file = build_message_file({}, 0);
  // The header record and one more for the index of group 0.
  EXPECT_EQ(file.size(), 2u * 4u * layout::kRecordWords);
  // Installation offsets are in bytes, so they are divided by 4 for word_at.
  auto at = [&](int byte_offset) { return word_at(file, static_cast<std::size_t>(byte_offset / 4)); };
  namespace in = layout::install;
  EXPECT_EQ(at(in::kPageLength), 60);
  EXPECT_EQ(at(in::kBatchWidth), 80);
  EXPECT_EQ(at(in::kInteractiveWidth), 80);
  EXPECT_EQ(at(in::kErrorLimit), 40);
  EXPECT_EQ(at(in::kWarningLimit), 80);
  EXPECT_EQ(at(in::kInstA), 3072);
  EXPECT_EQ(at(in::kNumericSetting1), 10000);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + in::kInstallText1, 16),
            std::string(16, ' '));
}

TEST(MessageCatalogue, TheSystemsCatalogueIsSound) {
  std::FILE* f = std::fopen(ZEVO_CATALOGUE, "rb");
  ASSERT_NE(f, nullptr);
  std::string text;
  char chunk[4096];
  // Appends just the bytes read, as the last chunk is usually short.
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
  std::fclose(f);
  ParseResult r = parse_catalogue(text);
  EXPECT_TRUE(r.errors.empty()) << (r.errors.empty() ? "" : r.errors[0]);
  // An empty text also parses without errors, so two known numbers prove that the catalogue was
  // really read.
  EXPECT_TRUE(r.catalogue.contains(42));
  EXPECT_TRUE(r.catalogue.contains(9025));
}

}  // namespace
}  // namespace zevo::messages
