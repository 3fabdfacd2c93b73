// Start options: the tokenizer, the rules of each option letter, and the
// report of invalid options.
#include "engine/session/start_options.h"

#include <cstdint>
#include <optional>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/message_payloads.h"
#include "engine/session/start_option_tokens.h"
#include "engine/kernel/session_record.h"
#include "zevo/frontend_link.h"

namespace zevo::session {

using kernel::send_text;

namespace {

// n is missing here because it only negates the letter after it. A letter added to this list also
// needs a case in apply_token, or it still ends as invalid.
constexpr std::string_view kLetters = "acjlstvw";
constexpr std::string_view kInvalidOption = "Invalid option:  ";
constexpr std::size_t kNoteLimit = 80;

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The value of an option without its quotes ("''" inside quotes is one
// quote); nullopt when its quotes break the rules: a quote left open, a
// closing quote with more after it, quotes that do not begin the value.
std::optional<std::string> unquote(std::string_view raw) {
  // Text without quotes is the value as it stands, even when empty. Past this line RAW holds a
  // quote, so front() has a character to read.
  if (raw.find('\'') == std::string_view::npos) return std::string(raw);
  if (raw.front() != '\'') return std::nullopt;
  std::string value;
  bool quoted = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c != '\'') {
      value += c;
      continue;
    }
    if (!quoted) {
      quoted = true;
    } else if (i + 1 < raw.size() && raw[i + 1] == '\'') {
      // In 'it''s' the quote after t is followed by another, so one is kept and the second
      // skipped; the last quote has nothing after it and closes, giving it's.
      value += '\'';
      ++i;
    } else if (i + 1 < raw.size()) {
      return std::nullopt;
    } else {
      quoted = false;
    }
  }
  if (quoted) return std::nullopt;
  return value;
}

// A decimal number with an optional fraction; nullopt for anything else.
std::optional<double> decimal_number(std::string_view text) {
  // SCALE is 0 up to the point, then the weight of the next fraction digit: 1.5 gives 1, then 1 +
  // 5 * 0.1. A second point finds SCALE nonzero and is refused; .5 and 5. pass, while a lone point
  // has no digit and fails.
  double value = 0, scale = 0;
  bool digits = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
      if (scale == 0) {
        value = 10 * value + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else if (c == '.' && scale == 0) {
      scale = 0.1;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return value;
}

std::optional<std::int32_t> decimal_integer(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = 10 * value + (c - '0');
    // Checked after each digit, so VALUE is at most 2147483647 before the next multiplication and
    // a long digit string cannot overflow the 64-bit sum.
    if (value > INT32_MAX) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// Applies one token; false when it is invalid. An s option out of range is
// still applied, clamped.
bool apply_token(std::string_view token, bool store) {
  if (token.size() < 2 || (token[0] != '-' && token[0] != '/')) return false;
  std::size_t at = 1;
  const bool negated = lower(token[at]) == 'n';
  if (negated) ++at;
  if (at >= token.size()) return false;
  const char letter = lower(token[at]);
  if (kLetters.find(letter) == std::string_view::npos) return false;
  std::optional<std::string> value = unquote(token.substr(at + 1));
  if (!value) return false;
  kernel::StartOptionValues& options = kernel::session().options;
  switch (letter) {
    case 'a':
      if (!value->empty()) return false;
      if (store) options.append_journal = !negated;
      return true;
    case 'l':
      if (!value->empty()) return false;
      if (store) options.listing_to_standard_output = !negated;
      return true;
    case 'c':
    case 't':
      if (negated || value->empty()) return false;
      if (store) (letter == 'c' ? options.command_file : options.temp_directory) = *value;
      return true;
    case 'j':
      if (store) {
        options.journal_on = !negated;
        // A bare -j keeps a name given earlier, and -nj'f' records the name while turning the
        // journal off.
        if (!value->empty()) options.journal_file = *value;
      }
      return true;
    case 'v':
      if (negated) return false;
      if (store && !value->empty()) options.variable_sets = *value;
      return true;
    case 'w': {
      // The length limit holds for a negated w too, but its value is not checked for digits and
      // CALLER stays as it was.
      if (value->size() > 10) return false;
      std::optional<std::int32_t> caller;
      if (!negated && !value->empty()) {
        caller = decimal_integer(*value);
        if (!caller) return false;
      }
      if (store) {
        options.attached = !negated;
        if (caller) CMNSYS.CALLER = *caller;
      }
      return true;
    }
    case 's': {
      // A one-character value such as 8 fails here and stores nothing, unlike 16, which fails only
      // on its range and is stored clamped.
      if (negated || value->size() < 2 || value->size() > 10) return false;
      std::string_view number = *value;
      double unit = 1024;
      if (lower(number.back()) == 'm') {
        unit = 1048576;
        number.remove_suffix(1);
      } else if (lower(number.back()) == 'k') {
        number.remove_suffix(1);
      }
      std::optional<double> size = decimal_number(number);
      if (!size) return false;
      const double bytes = *size * unit;
      // The range is applied to the double before the cast, because 9999999999 * 1024 does not fit
      // an int32. 16 gives 16384 and becomes 32768; 1.5m gives 1572864 and stays.
      std::int32_t granted = bytes < kSmallestWorkspaceBytes   ? kSmallestWorkspaceBytes
                             : bytes > kLargestWorkspaceBytes ? kLargestWorkspaceBytes
                                                              : static_cast<std::int32_t>(bytes);
      if (store) options.workspace_bytes = granted;
      return bytes >= kSmallestWorkspaceBytes && bytes <= kLargestWorkspaceBytes;
    }
  }
  return false;
}

}  // namespace

std::vector<std::string> parse_start_options(std::string_view options, bool store) {
  std::vector<std::string> invalid;
  for_each_start_option(options, [&](std::string_view token) {
    if (!apply_token(token, store)) invalid.emplace_back(token);
  });
  return invalid;
}

void apply_start_options(std::string_view options, std::int32_t pass) {
  // Each pass parses the string afresh with the same checks, so nothing is kept between them.
  // Tokens apply left to right, and an invalid one does not stop those after it.
  std::vector<std::string> invalid = parse_start_options(options, pass == 0);
  if (pass == 0) return;
  for (const std::string& token : invalid) {
    std::string note = kernel::caller_text(200, kNoteLimit + 1, {}, kInvalidOption);
    // Cutting the prefix first keeps the subtraction below from wrapping around. The built-in
    // prefix has 17 characters, which leaves 63 for the token; the final blank comes on top of the
    // limit.
    if (note.size() > kNoteLimit) note.resize(kNoteLimit);
    note += token.substr(0, kNoteLimit - note.size());
    note += ' ';
    send_text(IPCT_NOTE, note);
  }
}

}  // namespace zevo::session
