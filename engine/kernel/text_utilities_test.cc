// The implementation behind the exported text utilities: arrays over 64 KB,
// the translation tables, the collation walk, wrapping limits.
#include "engine/kernel/text_utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/kernel/error_report.h"
#include "platform/win/character_set.h"

namespace zevo::kernel {
namespace {

constexpr std::int32_t kPiece = 65528;  // the 64 KB piece of segmented memory, 0xFFF8

// Moves, fills and translations over more than one 64 KB piece reach the
// last byte and not beyond.
TEST(TextUtilities, LargeArraysAcrossPieceBoundaries) {
  const std::int32_t n = 3 * kPiece + 17;
  std::vector<char> src(static_cast<std::size_t>(n) + 8);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<char>('a' + i % 26);
  std::vector<char> dst(src.size() + 8, '#');

  move_characters(src.data(), 3, dst.data(), 2, n);
  EXPECT_EQ(dst[0], '#');
  EXPECT_EQ(std::memcmp(dst.data() + 1, src.data() + 2, static_cast<std::size_t>(n)), 0);
  EXPECT_EQ(dst[static_cast<std::size_t>(n) + 1], '#');

  upper_case(dst.data(), 2, n);
  for (std::int32_t i : {2, kPiece, kPiece + 1, 2 * kPiece + 5, n + 1}) {
    EXPECT_EQ(dst[static_cast<std::size_t>(i - 1)],
              static_cast<char>(src[static_cast<std::size_t>(i)] - 32))
        << i;
  }
  EXPECT_EQ(dst[static_cast<std::size_t>(n) + 1], '#');

  translate_code(dst.data(), 2, n, 1);
  translate_code(dst.data(), 2, n, 2);
  lower_case(dst.data(), 2, n);
  EXPECT_EQ(std::memcmp(dst.data() + 1, src.data() + 2, static_cast<std::size_t>(n)), 0);

  blank_characters(dst.data(), 2, n);
  EXPECT_TRUE(all_blank(dst.data(), 2, n));
  EXPECT_EQ(width_after_leading(dst.data(), 2, n, ' '), 0);
  EXPECT_EQ(significant_width(dst.data(), 2, n + 1, ' '), 0);
  EXPECT_EQ(dst[static_cast<std::size_t>(n) + 1], '#');

  // Elements: 8-byte values over several pieces, and clearing them.
  const std::int32_t values = 3 * kPiece / 8 + 3;
  std::vector<double> a(static_cast<std::size_t>(values)), b(a.size() + 1, -1.0);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<double>(i);
  move_elements(a.data(), b.data(), values, 8);
  EXPECT_EQ(b[a.size() - 1], static_cast<double>(values - 1));
  EXPECT_EQ(b[a.size()], -1.0);
  zero_elements(b.data(), values, 8);
  EXPECT_EQ(b[a.size() - 1], 0.0);
  EXPECT_EQ(b[a.size()], -1.0);
  EXPECT_TRUE(same_bytes(reinterpret_cast<const char*>(b.data()), 1,
                         reinterpret_cast<const char*>(std::vector<double>(a.size()).data()), 1,
                         values * 8));
}

// A move whose destination lies before its source, over a piece boundary:
// an ascending piece-by-piece copy and one memmove agree.
TEST(TextUtilities, OverlappingMoveDownward) {
  const std::int32_t n = kPiece + 100;
  std::vector<char> buffer(static_cast<std::size_t>(n) + 10);
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<char>(i % 251);
  std::vector<char> expected = buffer;
  for (std::int32_t i = 0; i < n; ++i) expected[static_cast<std::size_t>(i)] =
      expected[static_cast<std::size_t>(i) + 7];  // byte by byte, ascending
  move_characters(buffer.data(), 8, buffer.data(), 1, n);
  EXPECT_EQ(buffer, expected);
}

TEST(TextUtilities, EbcdicTablesAreInversePermutations) {
  std::vector<bool> seen(256);
  for (int c = 0; c < 256; ++c) {
    auto code = static_cast<unsigned char>(c);
    EXPECT_EQ(ebcdic_to_ascii(ascii_to_ebcdic(code)), code) << c;
    EXPECT_EQ(ascii_to_ebcdic(ebcdic_to_ascii(code)), code) << c;
    seen[ascii_to_ebcdic(code)] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
  // Known points of dd conv=ebcdic.
  EXPECT_EQ(ascii_to_ebcdic('A'), 0xC1);
  EXPECT_EQ(ascii_to_ebcdic('J'), 0xD1);
  EXPECT_EQ(ascii_to_ebcdic('S'), 0xE2);
  EXPECT_EQ(ascii_to_ebcdic('a'), 0x81);
  EXPECT_EQ(ascii_to_ebcdic('0'), 0xF0);
  EXPECT_EQ(ascii_to_ebcdic(' '), 0x40);
  EXPECT_EQ(ascii_to_ebcdic('\n'), 0x25);
  EXPECT_EQ(ascii_to_ebcdic('!'), 0x5A);
}

// Single-byte characters order by the collation table, not by code.
TEST(TextUtilities, CollationFollowsTheSystemTable) {
  for (int x = 1; x < 256; ++x) {
    for (int y = 1; y < 256; y += 7) {
      const char a = static_cast<char>(x), b = static_cast<char>(y);
      const int rank_order = win::collation_rank(static_cast<unsigned char>(a)) -
                             win::collation_rank(static_cast<unsigned char>(b));
      const std::int32_t expected = rank_order < 0 ? -1 : rank_order > 0 ? 1 : 0;
      ASSERT_EQ(collate(&a, 1, &b, 1, 1), expected) << x << " " << y;
    }
  }
  // The first difference decides; later bytes do not matter.
  EXPECT_EQ(collate("aZZ", 1, "Aaa", 1, 3), -1);
  EXPECT_EQ(collate("abc", 1, "abc", 1, 3), 0);
  EXPECT_EQ(collate("xabc", 2, "abcx", 1, 3), 0);
}

TEST(TextUtilities, CharacterMaximumIsOneForCp1252) {
  set_character_max();
  EXPECT_EQ(character_max(), 1);
  EXPECT_EQ(multibyte_length("\x81\x40", 2), 1);  // would be a lead byte in CP932
}

TEST(TextUtilities, WrapStopsAtMaxLines) {
  const char* text = "AA BB CC DD";
  std::int32_t firsts[4] = {}, lasts[4] = {};
  EXPECT_EQ(wrap_text(text, 1, 11, 2, 2, firsts, lasts), 2);
  EXPECT_EQ(firsts[1], 4);
  EXPECT_EQ(lasts[1], 5);
  // No room for a line: nothing is written.
  std::int32_t untouched[1] = {-7};
  EXPECT_EQ(wrap_text(text, 1, 11, 2, 0, untouched, untouched), 0);
  EXPECT_EQ(wrap_text(text, 1, 11, 2, -3, untouched, untouched), 0);
  EXPECT_EQ(untouched[0], -7);
  EXPECT_EQ(wrap_text(text, 1, 11, 2, 4, firsts, lasts), 4);
  EXPECT_EQ(firsts[3], 10);
  EXPECT_EQ(lasts[3], 11);
  EXPECT_EQ(wrap_text(text, 1, 0, 2, 4, firsts, lasts), 0);
  EXPECT_EQ(wrap_text(text, 1, 11, -1, 4, firsts, lasts), 0);
}

// The length without trailing blanks, measured eight and thirty-two bytes
// at a time, against a byte-by-byte walk: every length to past two long
// steps, the last non-blank at every position, bytes that only look blank
// (a tab, a no-break space, 0x00, a blank with its top bit set).
TEST(TextUtilities, SignificantSizeAgreesWithAByteWalk) {
  for (const char other : {'x', '\t', '\xA0', '\0', static_cast<char>(' ' | 0x80)}) {
    for (std::size_t size = 0; size <= 70; ++size) {
      for (std::size_t last = 0; last <= size; ++last) {
        std::string text(size, ' ');
        if (last > 0) text[last - 1] = other;
        if (last > 1) text[0] = other;
        const std::size_t walked = text.find_last_not_of(' ') == std::string::npos ? 0 : text.find_last_not_of(' ') + 1;
        EXPECT_EQ(significant_size(text), walked) << "size " << size << ", last " << last;
      }
    }
  }
  // Within a longer buffer: the view's end, not the buffer's, counts.
  const std::string line = "COMPUTE X = 1." + std::string(60, ' ') + "tag";
  EXPECT_EQ(significant_size(std::string_view(line).substr(0, 72)), 14u);
}

TEST(TextUtilities, AbbreviationsPadShortTexts) {
  EXPECT_TRUE(abbreviation_equal("VARIABLES", "VAR"));
  EXPECT_TRUE(abbreviation_equal("TO", "TO "));
  EXPECT_FALSE(abbreviation_equal("TO", "TOP"));
  EXPECT_TRUE(abbreviation_equal("", "   "));
}

// Nothing is reported through ERROR: bad text goes back through ERR,
// absent entries through 0.
TEST(TextUtilities, NothingIsReportedThroughError) {
  ErrorCapture capture;
  bool err = false;
  std::int32_t ndig = 0;
  EXPECT_EQ(read_signed("17 ", 1, 3, err), 0);
  EXPECT_TRUE(err);
  read_unsigned("x", 1, 1, ndig, ",", 1, err);
  EXPECT_TRUE(err);
  EXPECT_EQ(find_name8("ABSENT  ", "PRESENT ", 1), 0);
  EXPECT_EQ(find_character("abc", 1, 3, 'z'), 0);
  EXPECT_TRUE(capture.errors.empty());
}

}  // namespace
}  // namespace zevo::kernel
