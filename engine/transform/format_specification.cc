// The format-specification reader: a small state machine over the classes of
// the characters of one word (letter, digit, period, end), then the format
// table's rules on width and decimals and the input or output checks.
#include "engine/transform/format_specification.h"

#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/kernel/format_checks.h"
#include "engine/kernel/text_utilities.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/token_access.h"

namespace zevo::transform {
namespace {

enum Class { kLetter, kDigit, kPeriod, kEnd, kOther };

Class class_of(char c) {
  switch (CMNCHT.CLASS[static_cast<unsigned char>(c)]) {
    case 2: return kLetter;
    case 3: return kDigit;
    case 26: return kPeriod;
    default: return kOther;
  }
}

// The state after each action; negative entries are message numbers.
// States: 1 name, 2 width, 3 after ".", 4 decimals, 5 first width digit.
constexpr std::int32_t kMachine[6][4] = {
    {0, 0, 0, 0},
    {1, 5, -4361, 6},
    {-4360, 2, 3, 6},
    {-4360, 4, -4361, -4362},
    {-4360, 4, -4361, 6},
    {-4360, 2, 3, 6},
};

constexpr std::int32_t kPositionalT = 13;
constexpr std::int32_t kPositionalX = 14;

}  // namespace

FormatSpecification read_format_specification(std::string_view text, bool input, bool positional) {
  FormatSpecification out;
  std::string name;
  std::int32_t width = -1, decimals = -1, state = 1;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const Class k = i == text.size() ? kEnd : class_of(text[i]);
    if (k == kOther) {
      out.error = 4357;
      return out;
    }
    const std::int32_t action = kMachine[state][k];
    if (action < 0) {
      out.error = -action;
      return out;
    }
    const char c = i < text.size() ? text[i] : ' ';
    switch (action) {
      case 1: if (name.size() < 8) name += c; break;
      case 5: width = c - '0'; break;
      case 2: width = width < 100000 ? width * 10 + (c - '0') : width; break;
      case 3: decimals = 0; break;
      case 4: decimals = decimals < 100000 ? decimals * 10 + (c - '0') : decimals; break;
      default: break;
    }
    if (action == 6) break;
    state = action;
  }
  name.resize(8, ' ');
  const std::int32_t type =
      kernel::find_name8(name.data(), &CMATFR.NAME[0][0], CMNTFR.NFMT);
  if (type == 0 || (!positional && (type == kPositionalT || type == kPositionalX))) {
    out.error = 4356;
    return out;
  }
  out.type = type;
  out.string_format = (CMNTFR.ISTEXT[type - 1] & 0xFF) != 0;
  switch (CMNTFR.DECCLS[type - 1]) {
    case 0:
      if (decimals < 0) decimals = 0;
      break;
    case 1:
      if (decimals >= 0) out.error = 4358;
      decimals = 0;
      break;
    default:
      // T takes its column as the width; X and T take no decimals, and X no
      // width (its count stands in front of it in a format list).
      if (decimals >= 0 || (type == kPositionalX && width >= 0)) out.error = 4359;
      decimals = 0;
      if (type == kPositionalX) width = 0;
      break;
  }
  if (out.error != 0) return out;
  if (width < 0) {
    if (type == kPositionalT) {
      out.error = 4365;
      return out;
    }
    width = CMNTFR.ROOM[type - 1];
  }
  out.width = width;
  out.decimals = decimals;
  if (type != kPositionalT && type != kPositionalX)
    out.error = kernel::check_format(type, width, decimals,
                                       input ? kernel::FormatUse::kInput : kernel::FormatUse::kOutput);
  return out;
}

bool read_token_format(bool input, bool positional, bool& string_format) {
  string_format = false;
  const FormatSpecification f =
      CMNSYM.TYPE == blocks::kName
          ? read_format_specification(token_text(), input, positional)
          : FormatSpecification{0, 0, 0, false, 4355};
  if (f.error != 0) {
    report_compile_error(f.error, 3, 3);
    return false;
  }
  CMNTLC.FMTTYP = f.type;
  CMNTLC.FMTWID = f.width;
  CMNTLC.FMTDEC = f.decimals;
  string_format = f.string_format;
  return true;
}

}  // namespace zevo::transform
