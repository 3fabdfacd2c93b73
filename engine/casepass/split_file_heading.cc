// The split-file heading (see split_file_heading.h). Entries are
// "NAME:  value" with the value in its print format's width, five blanks
// apart; the fallback is "SPLIT FILE #" and the group number.
#include "engine/casepass/split_file_heading.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "zevo/conversion.h"
#include "zevo/dictionary.h"
#include "zevo/output.h"

namespace zevo::casepass {
namespace {

// Composes the heading directly in the shared line CMNSPH.LINE. compose_split_heading blanks the
// line and lays the entries out from left to right, with p holding the last column used, counted
// from 1. When the entries need more than the width, fallback blanks the line again before writing
// its numbered form, so nothing of a partly written heading remains.
constexpr std::int32_t kLineLength = sizeof CMNSPH.LINE;
constexpr std::int32_t kAlpha = 1;
constexpr std::int32_t kLabelLength = 60;
constexpr std::int32_t kGap = 5;

void blank_line() { std::memset(CMNSPH.LINE, ' ', sizeof CMNSPH.LINE); }

// Copies TEXT to start at column COLUMN, within the line.
void put(std::int32_t column, std::string_view text) {
  // Characters that land outside the line are dropped one by one, so a long text is cut instead of
  // running past CMNSPH.LINE.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::int64_t c = column + static_cast<std::int64_t>(i);
    if (c >= 1 && c <= kLineLength) CMNSPH.LINE[c - 1] = text[i];
  }
}

void fallback(std::int32_t group) {
  blank_line();
  put(1, "SPLIT FILE #");
  const std::int32_t number = group >= 1 ? group : CMNOBV.SPLGRP;
  // The number takes columns 13 to 17, directly behind the twelve characters of the text.
  const std::int32_t pos = 13, width = 5;
  std::uint8_t overflow = 0;
  ENCDIC(&number, CMNSPH.LINE, &kLineLength, &pos, &width, &overflow);
}

// The result is a view into TEXT, not a copy, so it holds only while that buffer is unchanged.
std::string_view trimmed(const char* text, std::size_t n) {
  std::string_view s(text, n);
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : s.substr(0, end + 1);
}

}  // namespace

void compose_split_heading(std::int32_t* w, std::int32_t width, std::int32_t group) {
  blank_line();
  if (!CMNSYS.DATDEF) return fallback(group);
  const std::int32_t count = std::clamp(CMNGLB.NSPLIT, 0, 8);
  std::int32_t p = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t n = CMNGLB.SPLVAR[i];
    DICGET(&n, w);
    std::int32_t type = 0, field = 0, decimals = 0;
    DIFDEC(&CMNDIC.PRTFMT, &type, &field, &decimals);
    if (type == 0) continue;
    const std::string_view name = trimmed(CMADIC.NAME, sizeof CMADIC.NAME);
    // The 3 covers the colon and two blanks: SEX with a field of 1 needs 3 + 1 + 3 = 7 columns.
    const auto need = static_cast<std::int32_t>(name.size()) + field + 3;
    if (i > 0) p += kGap;
    p += need;
    // An entry that does not fit is skipped but stays counted in p, so the check behind the loop
    // still chooses the fallback.
    if (p > width) continue;
    const std::int32_t start = p - need + 1;
    put(start, name);
    put(start + static_cast<std::int32_t>(name.size()), ":");
    std::array<char, 64> value;
    value.fill(' ');
    if (type == kAlpha) {
      // A string value is the eight raw bytes of its slot; a wider field shows blanks behind them.
      std::memcpy(value.data(), &CMNGLB.SPLVAL[i], 8);
    } else {
      std::int32_t ierr = 0, shown = std::min<std::int32_t>(field, static_cast<std::int32_t>(value.size()));
      OBOCV(&CMNGLB.SPLVAL[i], &type, &shown, &decimals, value.data(), static_cast<std::int32_t>(value.size()), &ierr);
    }
    put(p - field + 1, std::string_view(value.data(), static_cast<std::size_t>(std::min<std::int32_t>(field, 64))));
  }
  if (p > width) return fallback(group);
  if (count == 1) {
    std::int32_t one = 1, label_width = kLabelLength;
    // VLBLST fills whole 8-byte cells: room for 64 characters.
    std::array<char, (kLabelLength + 7) / 8 * 8> label;
    label.fill(' ');
    VLBLST(&one, &CMNGLB.SPLVAL[0], label.data(), &label_width, w);
    const std::string_view text = trimmed(label.data(), kLabelLength);
    // Three blanks precede the label, and one that does not fit is dropped without the fallback:
    // with p = 7, Male ends in column 14.
    if (!text.empty() && p + static_cast<std::int32_t>(text.size()) + 3 <= width) put(p + 4, text);
  }
}

}  // namespace zevo::casepass
