// Payloads of the front-end messages byte for byte, and the message table
// they follow.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

#include "engine/kernel/message_payloads.h"
#include "engine/session/message_types.h"

namespace zevo::session {

using kernel::Payload;
using kernel::VariableRecord;
using kernel::variable_record;
using kernel::dictionary_begin;
using kernel::dictionary_number;
using kernel::variable_range;
using kernel::variable_move;
using kernel::file_name;
using kernel::work_file;
using kernel::int32_value;
using kernel::changed;
using kernel::one_blank;
using kernel::machine_values;
using kernel::currency;
using kernel::split;
using kernel::sample;
using kernel::transformation_error;
using kernel::setting;
using kernel::fatal;
using kernel::date_variables;
using kernel::predict;
using kernel::use;
using kernel::period;
namespace {

// Builds the number from the highest byte down, so the bytes 04 03 02 01 give 0x01020304 whatever
// the byte order of the host. A wrong order in the payload thus can't be hidden by a matching
// host.
std::int32_t int32_at(const Payload& p, std::size_t offset) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | p.at(offset + static_cast<std::size_t>(i));
  return static_cast<std::int32_t>(u);
}

// Gathers eight bytes the same way as int32_at, then copies the bit pattern into a double, so the
// comparison is exact and no cast of an unaligned address is needed.
double double_at(const Payload& p, std::size_t offset) {
  std::uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | p.at(offset + static_cast<std::size_t>(i));
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

// Takes exactly n bytes, zeros included. The offset is not checked here, so the tests assert the
// payload size before they call it.
std::string text_at(const Payload& p, std::size_t offset, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(p.data()) + offset, n);
}

TEST(MessageTable, NumbersAreUniqueAndGapsAreUnused) {
  // insert() gives false in second when the number is already in the set, so a duplicate fails at
  // its second row and prints that row's name.
  std::set<std::int32_t> seen;
  for (const MessageTypeInfo& row : kMessageTypes) {
    EXPECT_TRUE(seen.insert(row.type).second) << row.name;
    EXPECT_TRUE(row.name.starts_with("IPCT_")) << row.name;
  }
  // A message type that takes one of these numbers must also be struck from this list.
  for (std::int32_t unused : {0, 4, 5, 6, 9, 10, 11, 21, 38, 47, 53, 75, 98, 100}) {
    EXPECT_EQ(find_message_type(unused), nullptr) << unused;
  }
  EXPECT_EQ(find_message_type(99)->name, "IPCT_END");
  EXPECT_EQ(find_message_type(IPCT_LINE)->direction, Direction::kFrontEndToEngine);
  EXPECT_EQ(find_message_type(IPCT_CONSOLE)->direction, Direction::kEngineToFrontEnd);
}

// Only sizes are compared here, so the argument values are arbitrary. A fixed-size message is
// covered only if it has a row in the list, where the builder's size must equal the table's
// payload_bytes.
TEST(MessagePayloads, FixedSizesMatchTheTable) {
  const std::int32_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    std::int32_t type;
    Payload payload;
  };
  const Case cases[] = {
      {IPCT_DICBEGIN, dictionary_begin(1, 30)},
      {IPCT_DICEND, dictionary_number(1)},
      {IPCT_DICVOID, dictionary_number(4)},
      {IPCT_VARDEL, variable_range(1, 2, 5)},
      {IPCT_VARMOVE, variable_move(1, 2, 5, 9)},
      {IPCT_LOCK, int32_value(3)},
      {IPCT_MACHINE, machine_values(-1, 2, -2)},
      {IPCT_SPLIT, split(2, eight)},
      {IPCT_SAMPLE, sample(1, 0, 0, 0.25)},
      {IPCT_WEIGHT, int32_value(7)},
      {IPCT_FILTER, int32_value(0)},
      {IPCT_CHANGED, changed()},
      {IPCT_NEWFILE, one_blank()},
      {IPCT_VARSETS, one_blank()},
      {IPCT_PERIOD, period(1, 12)},
      {IPCT_TSET, int32_value(4)},
  };
  for (const Case& c : cases) {
    const MessageTypeInfo* row = find_message_type(c.type);
    // ASSERT leaves the test at once, which keeps the next line from reading through a null row.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(static_cast<std::int32_t>(c.payload.size()), row->payload_bytes) << row->name;
  }
}

TEST(MessagePayloads, NumbersAreLittleEndianWithoutPadding) {
  // Four different bytes make any swap visible. The int32 starts at offset 1, directly after the
  // one-byte dictionary number, so the payload is 5 bytes where an aligned struct would take 8.
  Payload p = dictionary_begin(3, 0x01020304);
  EXPECT_EQ(p, (Payload{3, 0x04, 0x03, 0x02, 0x01}));
  p = variable_move(1, -1, 2, 3);
  EXPECT_EQ(int32_at(p, 1), -1);
  EXPECT_EQ(int32_at(p, 5), 2);
  EXPECT_EQ(int32_at(p, 9), 3);
  p = machine_values(-1.5, 2.25, 1e300);
  EXPECT_EQ(double_at(p, 0), -1.5);
  EXPECT_EQ(double_at(p, 8), 2.25);
  EXPECT_EQ(double_at(p, 16), 1e300);
  // The double lands at offset 12, not a multiple of 8; a struct copied with its natural alignment
  // would push it to 16.
  p = sample(2, 10, 100, 0.5);
  EXPECT_EQ(int32_at(p, 4), 10);
  EXPECT_EQ(int32_at(p, 8), 100);
  EXPECT_EQ(double_at(p, 12), 0.5);
  EXPECT_EQ(period(1, 7), (Payload{1, 7, 0, 0, 0}));
  EXPECT_EQ(one_blank(), (Payload{' '}));
}

TEST(MessagePayloads, UnlabelledVariableRecordIs57BytesEndingInZero) {
  VariableRecord v;
  v.dictionary = 1;
  v.name = "AGE";
  v.number = 3;
  v.print_format = {5, 8, 2};
  v.write_format = {5, 10, 0};
  v.missing_code = 1;
  v.missing_values = {99.0, 0.0, 0.0};
  v.value_label_count = 2;
  v.value_label_position = 513;
  Payload p = variable_record(v);
  // 56 bytes come before the label and one zero comes after it, so an empty label gives 57.
  ASSERT_EQ(p.size(), 57u);
  EXPECT_EQ(p[0], 1);
  // The length 9 is needed because a string built from the bare literal would stop at the first
  // zero.
  EXPECT_EQ(text_at(p, 1, 9), std::string("AGE\0\0\0\0\0\0", 9));
  EXPECT_EQ(p[10], 0) << "numeric";
  EXPECT_EQ(int32_at(p, 12), 3);
  // Each format number travels as one byte, the print format first: 5, 8, 2 and then 5, 10, 0.
  EXPECT_EQ(text_at(p, 16, 6), std::string("\x05\x08\x02\x05\x0a\x00", 6));
  EXPECT_EQ(p[22], 1);
  EXPECT_EQ(double_at(p, 23), 99.0);
  // All three missing values are sent whatever the missing code, so this field sits at 23 + 3 * 8
  // = 47.
  EXPECT_EQ(int32_at(p, 47), 2);
  EXPECT_EQ(int32_at(p, 51), 513);
  EXPECT_EQ(p[55], 0) << "label length";
  EXPECT_EQ(p[56], 0);
}

TEST(MessagePayloads, VariableRecordNamesAndLabels) {
  struct Case {
    std::string_view name;
    std::string_view label;
    std::string expected_name;  // the nine bytes at offset 1
    std::size_t label_length;
  };
  const std::string long_label(130, 'L');
  // Names end at the first blank or after eight characters and are filled with zeros to nine
  // bytes. Labels keep their blanks and are cut at 120, so the 130-character one gives 57 + 120 =
  // 177 bytes.
  const Case cases[] = {
      {"ABCDEFGH", "", std::string("ABCDEFGH\0", 9), 0},
      {"ABCDEFGHIJ", "", std::string("ABCDEFGH\0", 9), 0},
      {"AB CD", "", std::string("AB\0\0\0\0\0\0\0", 9), 0},
      {"X       ", "Age in years", std::string("X\0\0\0\0\0\0\0\0", 9), 12},
      {"Y", long_label, std::string("Y\0\0\0\0\0\0\0\0", 9), 120},
  };
  for (const Case& c : cases) {
    VariableRecord v;
    v.name = c.name;
    v.label = c.label;
    // 200 does not fit a signed byte, so this also shows that the width is read back unsigned.
    v.width = 200;
    Payload p = variable_record(v);
    ASSERT_EQ(p.size(), 57 + c.label_length) << c.name;
    EXPECT_EQ(text_at(p, 1, 9), c.expected_name) << c.name;
    EXPECT_EQ(p[10], 200);
    EXPECT_EQ(p[55], c.label_length);
    EXPECT_EQ(text_at(p, 56, c.label_length), std::string(c.label.substr(0, c.label_length)));
    EXPECT_EQ(p.back(), 0);
  }
  // A name of full length uses offsets 1 to 8 and leaves offset 9 for its closing zero.
  VariableRecord full;
  full.name = "ABCDEFGH";
  Payload eight = variable_record(full);
  for (std::size_t i = 1; i < 9; ++i) EXPECT_NE(eight[i], 0) << "offset " << i;
}

TEST(MessagePayloads, SplitIsAlways36Bytes) {
  // The count takes 4 bytes and the eight slots 32. The last slot holds 5 so that it can be told
  // from a cleared one, even when the count is 0.
  const std::int32_t held[8] = {4, 9, 77, 0, 0, 0, 0, 5};
  for (std::int32_t count = 0; count <= 8; ++count) {
    Payload p = split(count, held);
    ASSERT_EQ(p.size(), 36u);
    EXPECT_EQ(int32_at(p, 0), count);
    EXPECT_EQ(int32_at(p, 4 + 4 * 7), 5) << "unused slots go as held";
  }
}

TEST(MessagePayloads, TextCarryingLayouts) {
  // The text length comes first, then the one-byte number, then the text with no closing zero: 4 +
  // 1 + 11 = 16 bytes.
  Payload p = file_name(3, "/tmp/labels");
  ASSERT_EQ(p.size(), 5u + 11);
  EXPECT_EQ(int32_at(p, 0), 11);
  EXPECT_EQ(p[4], 3);
  EXPECT_EQ(text_at(p, 5, 11), "/tmp/labels");

  p = work_file({.outside_position = 0, .entries = 12, .variables = 10, .cases = -1,
                 .compressed = true, .earlier_product_file = false, .name = "w.tmp"});
  ASSERT_EQ(p.size(), 29u + 5);
  EXPECT_EQ(int32_at(p, 4), 12);
  EXPECT_EQ(int32_at(p, 8), 10);
  EXPECT_EQ(int32_at(p, 12), -1);
  EXPECT_EQ(int32_at(p, 16), 1);
  EXPECT_EQ(int32_at(p, 20), 0);
  EXPECT_EQ(int32_at(p, 24), 5);
  // Seven int32 fields fill offsets 0 to 27. This byte is put in by the builder, as no argument
  // above is 2, and the name follows it.
  EXPECT_EQ(p[28], 2);
  EXPECT_EQ(text_at(p, 29, 5), "w.tmp");

  p = currency(3, "-,$,,");
  // Here the length is a single byte, and the commas inside the text count towards it.
  EXPECT_EQ(p, (Payload{3, 5, '-', ',', '$', ',', ','}));

  // An empty text still sends its length, 0, so the payload is two int32 fields and nothing more.
  p = transformation_error("");
  EXPECT_EQ(p.size(), 8u);
  EXPECT_EQ(int32_at(p, 0), 1);
  EXPECT_EQ(int32_at(p, 4), 0);
  p = setting(251, "LOCALE");
  EXPECT_EQ(p.size(), 14u);
  EXPECT_EQ(int32_at(p, 0), 251);
  EXPECT_EQ(int32_at(p, 4), 6);
}

TEST(MessagePayloads, FatalTextIsCutAndCarriesItsZero) {
  Payload p = fatal("disk full");
  EXPECT_EQ(p.size(), 10u);
  EXPECT_EQ(p.back(), 0);
  // The cut leaves 300 characters and the zero is added after it, so the size is 301 and the text
  // still ends properly.
  p = fatal(std::string(400, 'F'));
  EXPECT_EQ(p.size(), 301u);
  EXPECT_EQ(p.back(), 0);
}

TEST(MessagePayloads, TimeSeriesEntriesAreCountedByTheBuilder) {
  const std::array<std::int32_t, 3> dates[2] = {{{1, 2, 3}}, {{4, 5, 6}}};
  Payload p = date_variables(10, 11, 1, dates);
  ASSERT_EQ(p.size(), 13u + 24);
  // The count comes from the array, not from an argument. Each entry is three int32 values, so two
  // entries add 24 bytes to the 13 before them, and the last value, 6, is at 13 + 12 + 8 = 33.
  EXPECT_EQ(int32_at(p, 0), 2);
  EXPECT_EQ(int32_at(p, 4), 10);
  EXPECT_EQ(int32_at(p, 8), 11);
  EXPECT_EQ(p[12], 1);
  EXPECT_EQ(int32_at(p, 13 + 12 + 8), 6);

  std::vector<std::uint8_t> entries(40, 0xAB);  // two whole entries and 8 stray bytes
  p = predict({.byte4 = 1, .byte5 = 2, .first = 100, .last = 200, .byte14 = 3, .byte15 = 4},
              entries);
  // An entry is 16 bytes, so 40 bytes hold two and the 8 left over are dropped: the count is 2 and
  // 32 bytes follow the 16-byte head.
  ASSERT_EQ(p.size(), 16u + 32);
  EXPECT_EQ(int32_at(p, 0), 2);
  // The count and two single bytes come first, which puts this field at the unaligned offset 6.
  EXPECT_EQ(int32_at(p, 6), 100);
  EXPECT_EQ(int32_at(p, 10), 200);
  EXPECT_EQ(p[15], 4);
  EXPECT_EQ(p[16], 0xAB);

  // Entries are 24 bytes for this message, so 48 bytes count as two, where predict would count
  // three. The head is 17 bytes, one more than predict's.
  entries.assign(48, 0xCD);
  p = use({.first = 1, .last = 2, .byte16 = 9}, entries);
  ASSERT_EQ(p.size(), 17u + 48);
  EXPECT_EQ(int32_at(p, 0), 2);
  EXPECT_EQ(p[16], 9);
  EXPECT_EQ(p[17], 0xCD);
}

}  // namespace
}  // namespace zevo::session
