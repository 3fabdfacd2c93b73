// The missing-value text of the dictionary listing (missing_value_text.h).
// Every write stays within the caller's line: what would pass its end is
// dropped, and positions skipped keep the caller's blanks.
#include "engine/output/missing_value_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/output/number_encoder.h"

namespace zevo::output {
namespace {

// Values below this magnitude show in E notation, so that a tiny missing
// value is not listed as zero.
constexpr double kTinyValue = 1e-6;
// Also the size of the work array, so the clamped width cannot reach past it.
constexpr std::int32_t kWorkField = 40;

// POS is 1-based. The index is computed in 64 bits because a POS near the 32-bit limits would
// overflow once the offset is added; a POS below 1 loses its leading characters and keeps the rest
// that fits.
void put(std::span<char> text, std::int32_t pos, std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::int64_t at = static_cast<std::int64_t>(pos) - 1 + static_cast<std::int64_t>(i);
    if (at >= 0 && at < static_cast<std::int64_t>(text.size())) text[static_cast<std::size_t>(at)] = s[i];
  }
}

char list_separator() { return static_cast<char>(CMNLOC.LISTSP & 0xFF); }

// The 8 bytes of missing value K (0-based) as string characters.
std::array<char, 8> string_value(std::int32_t k) {
  std::array<char, 8> out;
  // The bytes are copied, not converted: a string value occupies the storage of a double.
  std::memcpy(out.data(), &CMNDIC.MISVAL[k], 8);
  return out;
}

}  // namespace

std::int32_t write_missing_number(double value, std::int32_t width, std::int32_t decimals,
                                  std::span<char> text, std::int32_t pos) {
  width = std::clamp(width, 1, kWorkField);
  std::array<char, kWorkField> work;
  work.fill(' ');
  encode_number(value, std::span<char>(work.data(), static_cast<std::size_t>(width)), decimals, kTinyValue,
                NanSpelling::kMixedCase);
  // The encoder right-justifies, so -2.5 in width 6 with 1 decimal comes back as two blanks and
  // "-2.5", and the scan stops at index 2. The bound leaves at least one character to show.
  std::int32_t first = 0;
  while (first < width - 1 && work[static_cast<std::size_t>(first)] == ' ') ++first;
  const std::string_view shown(work.data() + first, static_cast<std::size_t>(width - first));
  put(text, pos, shown);
  // Characters that put dropped are counted too, so positions advance alike in a line that is too
  // short.
  return static_cast<std::int32_t>(shown.size());
}

std::int32_t write_missing_string(const char* value, std::span<char> text, std::int32_t pos) {
  // VALUE needs no terminator but must have 8 readable bytes. Eight blanks give npos, hence two
  // adjoining apostrophes and length 0.
  std::string_view s(value, 8);
  const std::size_t end = s.find_last_not_of(' ');
  s = end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
  put(text, pos, "'");
  put(text, pos + 1, s);
  put(text, pos + 1 + static_cast<std::int32_t>(s.size()), "'");
  return static_cast<std::int32_t>(s.size());
}

void write_missing_values(std::span<char> text, std::int32_t& pos, std::int32_t type,
                          std::int32_t width, std::int32_t decimals) {
  const bool is_string = type == 1 || type == 2;
  const std::int32_t code = CMNDIC.MISCOD;
  const char separator_char = list_separator();
  const std::string_view separator(&separator_char, 1);
  // Both helpers write at the current POS; moving it is left to the branches below.
  auto number = [&](std::int32_t k) { return write_missing_number(CMNDIC.MISVAL[k], width, decimals, text, pos); };
  auto quoted = [&](std::int32_t k) {
    const std::array<char, 8> v = string_value(k);
    return write_missing_string(v.data(), text, pos);
  };
  if (code >= 1 && code <= 3) {
    for (std::int32_t k = 0; k < code; ++k) {
      const bool last = k == code - 1;
      if (is_string) {
        const std::int32_t len = quoted(k);
        if (!last) put(text, pos + len + 2, separator);
        // Two apostrophes, separator and blank. The last value advances as far although no
        // separator follows it: 'A', 'XYZ' from 1 moves POS to 6, then to 13.
        pos += len + 4;
      } else {
        const std::int32_t len = number(k);
        if (!last) put(text, pos + len, separator);
        pos += len + 2;
      }
    }
    return;
  }
  // Any other code writes nothing and leaves POS unchanged.
  if (code != -2 && code != -3) return;
  if (is_string) {
    pos += quoted(0) + 3;
    put(text, pos, "thru");
    pos += 5;
    pos += quoted(1) + 2;
    if (code == -3) {
      put(text, pos, ",");  // a comma whatever the list separator
      pos += 2;
      pos += quoted(2) + 2;
    }
    return;
  }
  if (CMNDIC.MISVAL[0] == CMNMCH.LOWEST) {
    put(text, pos, "Lowest");
    pos += 6 + 1;
  } else {
    pos += number(0) + 1;
  }
  put(text, pos, "thru");
  pos += 5;
  if (CMNDIC.MISVAL[1] == CMNMCH.HIGHST) {
    put(text, pos, "highest");
    // No blank is counted here, so a plain range leaves POS right behind its text: "Lowest thru
    // .00" from 1 ends at 16.
    pos += 7;
  } else {
    pos += number(1);
  }
  if (code == -3) {
    put(text, pos, separator);
    pos += 2;
    pos += number(2);
  }
}

}  // namespace zevo::output
