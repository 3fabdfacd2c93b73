// Reading a command's stored token stream the way the record-description
// compilers do: the next token, a jump back to a token already read, and the
// tests of the current token they share.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/blocks/command_blocks.h"
#include "engine/memory/workspace.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/token_access.h"
#include "zevo/parsing.h"

namespace zevo::transform {

// Delimiter and reserved-word codes of the tokenizer.
inline constexpr std::int32_t kEqualsCode = 3;
inline constexpr std::int32_t kMinusCode = 9;
inline constexpr std::int32_t kAsteriskCode = 10;
inline constexpr std::int32_t kSlashCode = 11;
inline constexpr std::int32_t kOpenCode = 13;
inline constexpr std::int32_t kCloseCode = 14;
inline constexpr std::int32_t kCommaCode = 15;
inline constexpr std::int32_t kColonCode = 16;
inline constexpr std::int32_t kToCode = 30;
inline constexpr std::int32_t kAllCode = 35;

// Reports NUMBER at the current token as an error of the command; false,
// so that a reader can return it.
inline bool fail_at_token(std::int32_t number) {
  report_compile_error(number, 3, 3);
  return false;
}

inline void next_token(memory::Workspace w, std::int32_t stream) { SSNXT1(cells(w), &stream); }

// Makes token P current again; the next read returns token P + 1.
inline void return_to_token(memory::Workspace w, std::int32_t stream, std::int32_t p) {
  std::int32_t before = p - 1;
  SSETPT(cells(w), &stream, &before);
  SSNXT1(cells(w), &stream);
}

inline bool at_delimiter(std::int32_t code) { return CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == code; }
using command::at_end;
inline bool at_name() { return CMNSYM.TYPE == blocks::kName; }
inline bool at_number() { return CMNSYM.TYPE == blocks::kNumber; }
inline bool at_reserved(std::int32_t code) { return at_name() && CMNSYM.CODE == code; }

// The current number as an int32 when it is whole and within MIN..MAX.
inline bool whole_number(std::int32_t& out, double min = std::numeric_limits<std::int32_t>::min(),
                         double max = std::numeric_limits<std::int32_t>::max()) {
  const double v = CMNSYM.VALUE;
  if (!at_number() || !(v >= min && v <= max) || std::floor(v) != v) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace zevo::transform
