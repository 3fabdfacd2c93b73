// The readers of one field description of a variable and format list:
// column style ("1-3 (2)", "10-17 (A)"), column binary ("5:3-6:4") and the
// parenthesised format list ("(F8.2, 2X, 3(A4))"), which emits its items.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/format_lists.h"
#include "engine/transform/format_specification.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/stream_tokens.h"

namespace zevo::transform {
namespace {

// Turns one field description in the token stream into shared CMNTLC values or emitted ops. The
// two column readers fill FLDCOL, FMTWID, FMTTYP and FMTDEC, then return the stream position of
// the token after the field, or 0 after a report. The parenthesised reader returns nothing: it
// emits one op per item, group or slash as a state table accepts the tokens, and its caller looks
// at CMNTPM.CMDERR. The current token in CMNSYM is the input to each step, so the order of
// next_token calls matters throughout.
constexpr std::int32_t kRowsPerColumn = 12;   // a column-binary card column
constexpr std::int32_t kBitsPerColumn = 8;    // a byte of a binary-column field
constexpr std::int32_t kCardColumns = 80;
constexpr std::int32_t kBadRow = 6282;
constexpr std::int32_t kBadBinaryColumn = 6283;
constexpr std::int32_t kRowOutOfRange = 6284;
constexpr std::int32_t kBinaryRangeReversed = 6285;
constexpr std::int32_t kBadBinaryRange = 6286;
constexpr std::int32_t kRowWithoutDash = 6287;

// The format code whose name is the current token, by exact 8-character
// match; 0 when none is.
std::int32_t format_code_of_token() {
  std::string key(token_text().substr(0, 8));
  // A longer token is refused instead of being matched on its first 8 characters. Shorter ones are
  // filled with blanks, because the table names are compared over their full 8 bytes.
  if (CMNSYM.LENGTH > 8) return 0;
  key.resize(8, ' ');
  for (std::int32_t c = 1; c <= CMNTFR.NFMT && c <= blocks::kFormatCodes; ++c)
    if (std::string_view(CMATFR.NAME[c - 1], 8) == key) return c;
  return 0;
}

// The "(decimals)" or "(name[,] [decimals])" after the columns; the current
// token is the '('. False after a report.
bool read_column_format(Workspace w, std::int32_t stream) {
  next_token(w, stream);
  // A number alone sets only the decimals and leaves the type F that read_column_field stored:
  // "1-3 (2)" is F with width 3 and 2 decimals.
  if (at_number()) {
    std::int32_t decimals = 0;
    if (!whole_number(decimals, 0)) return fail_at_token(kBadColumnNumber);
    CMNTLC.FMTDEC = decimals;
  } else {
    const std::int32_t code = at_name() ? format_code_of_token() : 0;
    if (code == 0) return fail_at_token(kUnknownFormatName);
    CMNTLC.FMTTYP = code;
    next_token(w, stream);
    // The comma is optional, so "(A 2)" and "(A, 2)" read alike, and "(A,)" passes as a name
    // without decimals.
    if (at_delimiter(kCommaCode)) next_token(w, stream);
    if (at_number()) {
      std::int32_t decimals = 0;
      if (!whole_number(decimals, 0)) return fail_at_token(kBadColumnNumber);
      CMNTLC.FMTDEC = decimals;
    } else {
      // Nothing after the name: the ')' is already current.
      return at_delimiter(kCloseCode) || fail_at_token(kNoClosingParenthesis);
    }
  }
  // Only the branches that stopped on a decimals number get here, so the ')' has still to be
  // fetched.
  next_token(w, stream);
  return at_delimiter(kCloseCode) || fail_at_token(kNoClosingParenthesis);
}

}  // namespace

std::int32_t read_column_field(Workspace w, std::int32_t stream) {
  std::int32_t start = 0;
  if (!whole_number(start, 1)) {
    fail_at_token(kBadStartColumn);
    return 0;
  }
  // The defaults describe a single column in F without decimals. The range and the parentheses
  // below overwrite what they specify.
  CMNTLC.FLDCOL = start;
  CMNTLC.FMTWID = 1;
  CMNTLC.FMTTYP = kCodeF;
  CMNTLC.FMTDEC = 0;
  next_token(w, stream);
  bool has_end = false;
  double end_value = 0;
  if (at_number() && CMNSYM.VALUE < 0) {
    // "1-10" written without blanks reads as 1 and -10.
    has_end = true;
    end_value = -CMNSYM.VALUE;
  } else if (at_delimiter(kMinusCode)) {
    next_token(w, stream);
    if (!at_number()) {
      fail_at_token(kDashWithoutColumn);
      return 0;
    }
    has_end = true;
    end_value = CMNSYM.VALUE;
  }
  if (has_end) {
    // whole_number reads the current token, so the end goes back into it with its sign already
    // turned. With the start as lower limit, "10-7" is refused.
    CMNSYM.VALUE = end_value;
    std::int32_t end = 0;
    if (!whole_number(end, start)) {
      fail_at_token(kBadColumnNumber);
      return 0;
    }
    // Both ends belong to the field: 10-17 gives 17 - 10 + 1 = 8 columns.
    CMNTLC.FMTWID = end - start + 1;
    next_token(w, stream);
  }
  if (at_delimiter(kOpenCode)) {
    if (!read_column_format(w, stream)) return 0;
    next_token(w, stream);
  }
  // The token after the field is read again by the caller.
  const std::int32_t after = CMNSYM.POSITN;
  return_to_token(w, stream, after);
  return after;
}

// Expects the start column already read and the ':' as the current token. BITS and ROW are cleared
// first, so they hold zero whenever 0 is returned.
std::int32_t read_column_binary_field(Workspace w, std::int32_t stream, std::int32_t start, std::int32_t& bits,
                                      std::int32_t& row) {
  bits = row = 0;
  const bool card = static_cast<bool>(CMNOBV.COLBIN);
  const std::int32_t per = card ? kRowsPerColumn : kBitsPerColumn;
  CMNTLC.FMTTYP = card ? kCodeCB : kCodeUPIB;
  CMNTLC.FMTDEC = 0;
  CMNTLC.FLDCOL = start;
  if (start < 1 || (card && start > kCardColumns)) {
    fail_at_token(kBadBinaryColumn);
    return 0;
  }
  // A row number of the range: whole (6282) and 1..PER (6284).
  auto read_row = [&](std::int32_t& out) {
    if (!at_number()) return fail_at_token(kBadBinaryRange);
    // The fraction is tested before the range, so row 2.5 is reported as not whole and not as out
    // of range.
    if (std::floor(CMNSYM.VALUE) != CMNSYM.VALUE) return fail_at_token(kBadRow);
    if (!whole_number(out, 1, per)) return fail_at_token(kRowOutOfRange);
    return true;
  };
  next_token(w, stream);
  std::int32_t first_row = 0;
  if (!read_row(first_row)) return 0;
  std::int32_t end_column = start, end_row = first_row;
  next_token(w, stream);
  // A field such as "5:3" stops here with end equal to start, which makes the total below 1.
  const bool ends_here = at_end() || at_delimiter(kSlashCode) || at_name();
  if (!ends_here) {
    double second = 0;
    if (at_number() && CMNSYM.VALUE < 0) {
      second = -CMNSYM.VALUE;
    } else if (at_delimiter(kMinusCode)) {
      next_token(w, stream);
      if (!at_number()) {
        fail_at_token(kBadBinaryRange);
        return 0;
      }
      second = CMNSYM.VALUE;
    } else if (at_number()) {
      fail_at_token(kRowWithoutDash);
      return 0;
    } else {
      fail_at_token(kBadBinaryRange);
      return 0;
    }
    next_token(w, stream);
    // Only this token tells what the number after the dash was: with a ':' it is a column,
    // otherwise a row of the start column. That is why SECOND stays unchecked until now.
    if (at_delimiter(kColonCode)) {
      // column:row-column:row
      if (std::floor(second) != second) {
        fail_at_token(kBadRow);
        return 0;
      }
      // The comparison is made in double before the cast, so a value too large for 32 bits is
      // never converted.
      if (second < start || second > (card ? kCardColumns : 2147483647.0)) {
        fail_at_token(second < start ? kBinaryRangeReversed : kBadBinaryColumn);
        return 0;
      }
      end_column = static_cast<std::int32_t>(second);
      next_token(w, stream);
      if (!read_row(end_row)) return 0;
      next_token(w, stream);
    } else {
      // column:row-row
      const double saved = CMNSYM.VALUE;
      // The token after the range is already current here. SECOND takes its place just long enough
      // for read_row to test it, and the real token returns before the check for what may follow.
      const std::int32_t saved_type = CMNSYM.TYPE;
      CMNSYM.VALUE = second;
      CMNSYM.TYPE = blocks::kNumber;
      const bool ok = read_row(end_row);
      CMNSYM.VALUE = saved;
      CMNSYM.TYPE = saved_type;
      if (!ok) return 0;
    }
    if (!(at_end() || at_delimiter(kSlashCode) || at_name())) {
      fail_at_token(kBadBinaryRange);
      return 0;
    }
  }
  // Counts rows from first to last inclusive. On cards "5:3-6:4" gives 12 * 1 + 4 - 3 + 1 = 14,
  // with 8-bit columns 10. "5:7-5:3" gives -3 and is refused. 64 bits keep a wide column span from
  // overflowing.
  const std::int64_t total = std::int64_t{per} * (end_column - start) + end_row - first_row + 1;
  if (total < 1 || total > 2147483647) {
    fail_at_token(kBinaryRangeReversed);
    return 0;
  }
  // The width is the number of columns touched, 2 for "5:3-6:4"; the exact extent travels in BITS
  // and ROW.
  CMNTLC.FMTWID = end_column - start + 1;
  bits = static_cast<std::int32_t>(total);
  row = first_row;
  const std::int32_t after = CMNSYM.POSITN;
  return_to_token(w, stream, after);
  return after;
}

namespace {

// Token classes of a parenthesised list and the state table over them.
enum ParenClass { kNumberClass = 1, kSlashClass, kCommaClass, kOpenClass, kCloseClass, kFormatClass };
// The table has no row for this state or for 6, so the compiler must return or change the state
// before the next lookup.
constexpr std::int32_t kErrorState = 7;
// kParenStates[state][class]; states 1 start or after ',', 2 after a count,
// 3 after '(', 4 after an item or ')', 5 after '/'; entering 6 closes a
// group and goes on in 4.
constexpr std::int32_t kParenStates[6][7] = {
    {0, 0, 0, 0, 0, 0, 0},
    {0, 2, 5, 7, 3, 7, 4},
    {0, 7, 7, 7, 3, 7, 4},
    {0, 2, 5, 7, 3, 6, 4},
    {0, 2, 5, 1, 3, 6, 4},
    {0, 2, 5, 7, 3, 6, 4},
};

// The result is the column index into kParenStates, so the enum order and the table columns must
// change together. 0 means a token that no list may hold.
std::int32_t paren_class() {
  if (at_number()) return kNumberClass;
  if (at_name()) return kFormatClass;
  if (at_delimiter(kSlashCode)) return kSlashClass;
  if (at_delimiter(kCommaCode)) return kCommaClass;
  if (at_delimiter(kOpenCode)) return kOpenClass;
  if (at_delimiter(kCloseCode)) return kCloseClass;
  return 0;
}

}  // namespace

// Expects the opening '(' as the current token, hence depth 1 at the start, and leaves the
// matching ')' current for the caller to step over.
void compile_format_parentheses(Workspace w, std::int32_t stream, std::int32_t slot, std::int32_t record,
                                bool input) {
  std::int32_t depth = 1, state = 1, count = 0;
  for (;;) {
    next_token(w, stream);
    const std::int32_t k = paren_class();
    if (k == 0) {
      fail_at_token(kBadFormatListToken);
      return;
    }
    // In "(F8.2, 2X, 3(A4))" the states run 4, 1, 2, 4, 1, 2, 3, 4, then 6 twice. A comma may be
    // left out after an item, but a doubled or trailing one is an error, as is a count before a
    // slash.
    state = kParenStates[state][k];
    switch (state) {
      case kErrorState:
        fail_at_token(kBadFormatListOrder);
        return;
      case 2:
        if (!whole_number(count, 1)) {
          fail_at_token(kBadRepeatCount);
          return;
        }
        break;
      case 3:
        ++depth;
        // Keeps the deepest nesting met so far; the outer parentheses count as 1, so "(F8.2,
        // 3(A4))" raises it to 2.
        if (depth > CMNOBV.MAXGRP) CMNOBV.MAXGRP = depth;
        emit(w, Op::LFPR, {count > 0 ? count : 1});
        // The count now belongs to the group; left standing, it would also repeat the first item
        // inside.
        count = 0;
        break;
      case 4: {
        bool string_format = false;
        if (!read_token_format(input, true, string_format)) return;
        const std::int32_t code = CMNTLC.FMTTYP;
        // Formats marked in NOREPT take no count, not even an explicit 1. Format codes start at 1,
        // hence the index code - 1.
        if (CMNTFR.NOREPT[code - 1] == 1 && count > 0) {
          fail_at_token(kCountNotAllowed);
          return;
        }
        CMNTLC.NXTOPC = kFormatItemBase + code;
        CMNTLC.NXTOPR[0] = count > 0 ? count : 1;
        CMNTLC.NXTOPR[1] = CMNTLC.FMTWID;
        CMNTLC.NXTOPR[2] = CMNTLC.FMTDEC;
        // The operand buffer is shared by all ops, so unused places are cleared of what an earlier
        // op left there.
        for (std::int32_t k2 = 3; k2 < blocks::kEmitOperands; ++k2) CMNTLC.NXTOPR[k2] = 0;
        emit(w);
        count = 0;
        break;
      }
      case 5:
        // The change is stored in RSWOP itself, so later slashes emit RDNE as well.
        if (CMNTLC.RSWOP == code(Op::READ) && record > 0) CMNTLC.RSWOP = code(Op::RDNE);
        CMNTLC.NXTOPC = CMNTLC.RSWOP;
        CMNTLC.NXTOPR[0] = slot;
        for (std::int32_t k2 = 1; k2 < blocks::kEmitOperands; ++k2) CMNTLC.NXTOPR[k2] = 0;
        emit(w);
        break;
      case 6:
        // The outermost ')' emits its RTPR too, before the depth test ends the loop.
        emit(w, Op::RTPR);
        state = 4;
        if (--depth == 0) return;
        break;
      default:
        break;
    }
    if (CMNTPM.CMDERR != 0) return;
  }
}

}  // namespace zevo::transform
