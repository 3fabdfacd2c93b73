// The earlier product's record routines through their exported interface:
// the codes of its compressed stream, the system values dropped, the length
// map's conversions, raw header reads and positions.
#include <bit>
#include <cmath>

#include "engine/files/earlier_product_records.h"
#include "engine/files/file_layer_test_support.h"

namespace zevo::testing {
namespace {

std::string value_bytes(double v) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &v, 8);
  return s;
}
std::string codes(std::initializer_list<int> list) {
  std::string s;
  for (int c : list) s += static_cast<char>(c);
  s.resize(8, '\2');
  return s;
}

class EarlierRecordsTest : public FileLayerTest {
 protected:
  std::int32_t open_with(const std::string& bytes) {
    write_contents(path("pc.dat"), bytes);
    return open_file("PC", path("pc.dat"), 2, 1);
  }
  // FPCRD of N compressed values; false at the end.
  bool read(std::int32_t handle, std::vector<double>& out) {
    std::int32_t n = static_cast<std::int32_t>(out.size()), size = 8;
    std::uint8_t compress = 1, eof = 0;
    FPCRD(&handle, out.data(), &n, &size, &compress, &eof);
    return eof == 0;
  }
};

TEST_F(EarlierRecordsTest, CodesGiveNumbersDateMissingAndTheEnd) {
  // Three system values (codes 6), then 8, 9 and the end: -97, -96.
  std::int32_t handle = open_with(codes({6, 6, 6, 8, 9, 2}));
  std::vector<double> two(2);
  ASSERT_TRUE(read(handle, two));
  EXPECT_EQ(two[0], -97);
  EXPECT_EQ(two[1], -96);
  std::vector<double> one(1, 7.0);
  EXPECT_FALSE(read(handle, one));
  EXPECT_EQ(one[0], 7.0);
  EXPECT_TRUE(capture.errors.empty());
}

TEST_F(EarlierRecordsTest, DateTextRawValueAndMissingWithTheMap) {
  // System values, then date text, code 4 and a raw 2.5 under map [8, 0, 0].
  std::int32_t handle = open_with(codes({6, 6, 6, 3, 4, 1, 2}) + value_bytes(2.5));
  std::int32_t map[] = {8, 0, 0}, n = 3, rc = -1;
  FPCSTP(&handle, map, &n, &rc);
  ASSERT_EQ(rc, 0);
  std::vector<double> out(3);
  ASSERT_TRUE(read(handle, out));
  char date[8];
  std::memcpy(date, &out[0], 8);
  EXPECT_EQ(std::string(date, 8), files::file_layer().date);
  EXPECT_EQ(out[1], -DBL_MAX) << "the product's missing value becomes the system-missing value";
  EXPECT_EQ(out[2], 2.5);
}

TEST_F(EarlierRecordsTest, LengthMapConvertsAStringOverTwoValues) {
  // Map [0, 10, 0]: a number, a 10-character string over two values, a
  // number; the three system values are dropped first.
  std::string text = "\x81" "ber\x9B" "12345" "      ";
  std::string file = codes({6, 6, 6, 7, 1, 1, 10, 2}) + text.substr(0, 8) + text.substr(8, 8);
  std::int32_t handle = open_with(file);
  std::int32_t map[] = {0, 10, 0}, n = 3, rc = -1;
  FPCSTP(&handle, map, &n, &rc);
  std::vector<double> out(4);
  ASSERT_TRUE(read(handle, out));
  EXPECT_EQ(out[0], -98);
  std::string got(reinterpret_cast<const char*>(&out[1]), 16);
  EXPECT_EQ(got.substr(0, 10), "\xFC" "ber\xA2" "12345");
  EXPECT_EQ(got.substr(10), "      ") << "bytes after the string's length are left";
  EXPECT_EQ(out[3], -95);
}

TEST_F(EarlierRecordsTest, RawReadsOfAShortAndAnEmptyFile) {
  const struct {
    std::size_t bytes;
    std::int32_t result;
    std::uint8_t eof;
    std::vector<std::int32_t> errors;
  } cases[] = {{100, 0, 0, {1275}}, {0, 0, 1, {}}, {176, 44, 0, {}}};
  for (const auto& c : cases) {
    capture.errors.clear();
    std::int32_t handle = open_with(std::string(c.bytes, 'x'));
    std::vector<char> buf(176);
    std::int32_t n = 44, size = 4;
    std::uint8_t eof = 9;
    EXPECT_EQ(FPCRIN(&handle, buf.data(), &n, &size, &eof), c.result) << c.bytes;
    EXPECT_EQ(eof, c.eof) << c.bytes;
    EXPECT_EQ(numbers(), c.errors) << c.bytes;
    FICLOS(&handle);
    FCLALL();
  }
}

TEST_F(EarlierRecordsTest, NotedPositionReadsTheSameCaseAgain) {
  std::int32_t handle = open_with(std::string(8, '\0') + codes({6, 6, 6, 50, 6, 6, 6, 60}) + codes({2}));
  std::vector<char> header(8);
  std::int32_t n = 1, size = 8, pos = -1;
  std::uint8_t eof = 0;
  FPCRIN(&handle, header.data(), &n, &size, &eof);
  FPCNOTE(&handle, &pos);
  EXPECT_EQ(pos, 8);
  std::vector<double> one(1);
  ASSERT_TRUE(read(handle, one));
  EXPECT_EQ(one[0], 50 - 105);
  ASSERT_TRUE(read(handle, one));
  EXPECT_EQ(one[0], 60 - 105);
  FPCSET(&handle, &pos);
  ASSERT_TRUE(read(handle, one));
  EXPECT_EQ(one[0], 50 - 105) << "a read after positioning starts a new control block";
}

TEST_F(EarlierRecordsTest, PartialReadWalksTheMapOverSkippedValues) {
  // Case values: 1 (num), "\x81abcdefg" (str 8), 3 (num); read only the last two.
  std::string file = codes({6, 6, 6, 106, 1, 108, 2}) + "\x81" "abcdefg";
  std::int32_t handle = open_with(file);
  std::int32_t map[] = {0, 8, 0}, n = 3, rc = 0;
  FPCSTP(&handle, map, &n, &rc);
  std::vector<double> out(2);
  std::int32_t list[] = {1, 0, 1, 1, 2, 0}, nlist = 2, size = 8;
  std::uint8_t compress = 1, eof = 0;
  FPCPRD(&handle, out.data(), list, &nlist, &size, &compress, &eof);
  ASSERT_EQ(eof, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[0]), 8), "\xFC" "abcdefg");
  EXPECT_EQ(out[1], 3);
}

TEST_F(EarlierRecordsTest, ARawValueCutShortIsFatal) {
  std::int32_t handle = open_with(codes({6, 6, 6, 1}) + "abc");
  std::vector<double> one(1);
  read(handle, one);
  EXPECT_EQ(numbers(), std::vector<std::int32_t>{1240});
}

// A stream of many cases, long enough to cross the block buffer several
// times, with every kind of code at every position of a control block: read
// whole with FPCRD (cases of 1, 7, 13 and 20 values) and in pieces with
// FPCPRD, each value must be the one written.
TEST_F(EarlierRecordsTest, LongStreamsReadBackValueForValue) {
  std::uint64_t state = 12345;
  auto next = [&] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  };
  std::uint64_t date;
  std::string text = files::file_layer().date;
  text.resize(8, ' ');
  std::memcpy(&date, text.data(), 8);
  const double sysmis = -DBL_MAX;
  // Writes CASES of the sizes SIZES (cycled) as a stream; EXPECTED gets the
  // values read back with a map of numbers.
  auto build = [&](std::initializer_list<int> sizes, int cases, std::vector<std::vector<std::uint64_t>>& expected) {
    std::string out, block, raws;
    auto put = [&](int code, const std::string& raw) {
      block += static_cast<char>(code);
      raws += raw;
      if (block.size() == 8) {
        out += block + raws;
        block.clear();
        raws.clear();
      }
    };
    const std::vector<int> cycle(sizes);
    for (int c = 0; c < cases; ++c) {
      // The system values: raw ones too, which the reader steps over.
      for (int k = 0; k < 3; ++k) {
        if (next() % 2) put(1, value_bytes(static_cast<double>(k)));
        else put(6 + static_cast<int>(next() % 250), "");
      }
      std::vector<std::uint64_t> values;
      for (int k = 0; k < cycle[static_cast<std::size_t>(c) % cycle.size()]; ++k) {
        const std::uint64_t pick = next() % 10;
        if (pick < 4) {
          const int code = 6 + static_cast<int>(next() % 250);
          put(code, "");
          values.push_back(std::bit_cast<std::uint64_t>(static_cast<double>(code - 105)));
        } else if (pick < 8) {
          const double v = static_cast<double>(next()) / 1024.0;
          put(1, value_bytes(v));
          values.push_back(std::bit_cast<std::uint64_t>(v));
        } else if (pick < 9) {
          put(pick == 8 && next() % 2 ? 4 : 0, "");
          values.push_back(std::bit_cast<std::uint64_t>(sysmis));
        } else {
          put(3, "");
          values.push_back(date);
        }
      }
      expected.push_back(values);
    }
    put(2, "");
    while (!block.empty()) put(2, "");
    return out;
  };
  std::vector<std::vector<std::uint64_t>> expected;
  std::int32_t handle = open_with(build({1, 7, 13, 20}, 40000, expected));
  std::int32_t map[20] = {}, n = 20, rc = -1;
  FPCSTP(&handle, map, &n, &rc);
  ASSERT_EQ(rc, 0);
  for (std::size_t c = 0; c < expected.size(); ++c) {
    std::vector<double> out(expected[c].size());
    ASSERT_TRUE(read(handle, out)) << "case " << c;
    for (std::size_t k = 0; k < out.size(); ++k)
      ASSERT_EQ(std::bit_cast<std::uint64_t>(out[k]), expected[c][k]) << "case " << c << " value " << k;
  }
  std::vector<double> one(1);
  EXPECT_FALSE(read(handle, one));

  // Values 1-5 and 9-13 of cases of 13, the three between skipped.
  expected.clear();
  write_contents(path("pc2.dat"), build({13}, 20000, expected));
  handle = open_file("PC2", path("pc2.dat"), 2, 1);
  FPCSTP(&handle, map, &n, &rc);
  std::int32_t list[] = {1, 5, 3, 9, 5, 0}, nlist = 2, size = 8;
  for (std::size_t c = 0; c < expected.size(); ++c) {
    std::vector<double> out(13, 0.0);
    std::uint8_t compress = 1, eof = 0;
    FPCPRD(&handle, out.data(), list, &nlist, &size, &compress, &eof);
    ASSERT_EQ(eof, 0) << "case " << c;
    for (std::size_t k : {0, 1, 2, 3, 4, 8, 9, 10, 11, 12})
      ASSERT_EQ(std::bit_cast<std::uint64_t>(out[k]), expected[c][k]) << "case " << c << " value " << k;
  }
  EXPECT_TRUE(capture.errors.empty());
}

}  // namespace
}  // namespace zevo::testing
