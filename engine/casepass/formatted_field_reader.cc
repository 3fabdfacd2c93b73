// The formatted field reader (see formatted_field_reader.h). The compiled
// form: CONV P1 (the RTPR that closes the format list) P2 (the last target
// item); the format items follow the operands up to P1, the target items
// (SNGD, RNGD, DYST) follow P1 up to P2. Format items: RDNE ("/"), LFPR and
// RTPR (repeated groups, kept in the pass's repeat-group area), T, X and
// one item per format (opcode 170 + format type: count, width, decimals).
#include "engine/casepass/formatted_field_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/binary_field_readers.h"
#include "engine/casepass/format_list_walk.h"
#include "engine/casepass/input_records.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/transform/operations.h"
#include "zevo/conversion.h"
#include "zevo/errors.h"
#include "zevo/text.h"

namespace zevo::casepass {
namespace {

using transform::code;
using transform::Op;

constexpr std::int32_t kAlpha = 1;
constexpr std::int32_t kHexAlpha = 2;
constexpr std::int32_t kFieldLimit = 255;

constexpr std::int32_t kBinary = 6;           // IB
constexpr std::int32_t kPositiveBinary = 9;   // PIB
constexpr std::int32_t kRealBinary = 11;      // RB
constexpr std::int32_t kRealHex = 12;         // RBHEX
constexpr std::int32_t kCardColumns = 18;     // CB
constexpr std::int32_t kBitField = 19;        // UPIB
constexpr std::int32_t kForeignMode = 5;      // MODE=360: EBCDIC text, big-endian numbers
constexpr std::int32_t kEbcdicToAscii = 2;

// Format types that have no input reader at all.
bool has_no_reader(std::int32_t type) { return type == 13 || type == 14 || (type >= 33 && type <= 37); }

// Whether a field of TYPE from a MODE=360 slot is EBCDIC text to translate
// before it is read: every type but the binary and packed ones, T, X, CB
// and UPIB.
bool translated_on_foreign_slot(std::int32_t type) {
  switch (type) {
    case 6: case 8: case 9: case 10: case 11: case 13: case 14: case 18: case 19: return false;
    default: return true;
  }
}

class FormatRun : public FormatListWalk<FormatRun> {
 public:
  FormatRun(std::byte* workspace, bool foreign, bool column_binary)
      : FormatListWalk(workspace), foreign_(foreign), column_binary_(column_binary) {}

  // Runs the CONV at OP; false when the program is damaged (the session is
  // ending through the run-time error).
  bool run_operation(std::int32_t op) {
    close_ = cell(op + 1);
    last_target_ = cell(op + 2);
    target_item_ = after(close_);
    target_ = target_item_ <= last_target_ ? cell(target_item_ + 2) : 0;
    return walk(op + count_of(cell(op)) + 1, close_, op, last_target_);
  }

  std::int32_t last_target() const { return static_cast<std::int32_t>(last_target_); }

 private:
  friend class FormatListWalk<FormatRun>;
  static constexpr Op kRecordBreak = Op::RDNE;
  bool going_on() const { return !CMNGLB.ENDDAT; }
  bool record_break() { return next_record(); }
  // COUNT fields of TYPE, one a target, until the targets run out.
  bool format_item(std::int32_t type, std::int32_t count, std::int32_t width, std::int32_t decimals) {
    std::int32_t first = width;
    for (std::int32_t n = count; n > 0; --n) {
      if (target_item_ > last_target_) break;
      read_field(type, width, decimals, first);
      next_target();
      CMNOLC.COLUMN += width;
    }
    return true;
  }

  std::byte* record() const { return ws_ + (static_cast<std::int64_t>(CMNOLC.BUFPOS) - 1) * 4; }

  // "/": the next record of the case.
  bool next_record() {
    bool at_end = false;
    read_record(CMNOLC.HANDLE, record(), CMNOLC.BUFLEN, at_end);
    const bool inline_data = CMNOLC.HANDLE == kInlineHandle;
    if (inline_data) {
      if (!at_end) at_end = is_end_data_line(record(), CMNOLC.BUFLEN);
      CMNGLB.INLEND.set(at_end);
    }
    if (at_end) {
      CMNGLB.ENDDAT.set(true);
      std::int32_t number = kDataEndedInCase, kind = field_report_kind(), level = 2;
      ERROR(&number, &kind, &level);
      return false;
    }
    // An in-line record is a card image of the slot's record length, as a
    // file record is; its line fills it, blank-padded.
    CMNOLC.RECLEN = CMNOLC.BUFLEN;
    CMNOLC.COLUMN = 1;
    CMNOLC.COLOFF = 0;
    if (CMNOLC.CURSLT >= 1 && CMNOLC.CURSLT <= blocks::kInputSlots) ++CMNOBV.FNREAD[CMNOLC.CURSLT - 1];
    return true;
  }

  void next_target() {
    if (cell(target_item_) == code(Op::RNGD) && target_ < cell(target_item_ + 3)) {
      ++target_;
      return;
    }
    target_item_ = after(target_item_);
    if (target_item_ <= last_target_) target_ = cell(target_item_ + 2);
  }

  // One field of TYPE. For CB and UPIB, FIRST is the first row or bit and
  // DECIMALS the rows or bits; WIDTH becomes the whole columns or bytes the
  // field used, and FIRST the row or bit the next field of the item starts
  // at.
  void read_field(std::int32_t type, std::int32_t& width, std::int32_t decimals, std::int32_t& first) {
    const std::int32_t column = CMNOLC.COLUMN;
    // A column-binary record holds two bytes per column.
    const std::int32_t usable = column_binary_ ? CMNOLC.RECLEN / 2 : CMNOLC.RECLEN;
    if (type == kCardColumns) width = (first + decimals + 10) / 12;
    if (type == kBitField) width = (first + decimals + 6) / 8;
    const std::int32_t available = std::min(width, usable - column + 1);
    std::byte* target = ws_ + (target_ - 1) * 8;
    // A CB or UPIB field reads what the record holds of it; the rows or bits
    // beyond the record count as unpunched or zero.
    const bool binary_field = type == kCardColumns || type == kBitField;
    const bool short_field = binary_field ? available < 1 : type == kAlpha ? available < 1 : width > available;
    if (short_field || width > kFieldLimit || width < 1) {
      report_field_error(kFieldBeyondRecord, {}, false, column, usable);
      if (type == kAlpha || type == kHexAlpha) {
        const std::int32_t n = type == kAlpha ? width : width / 2;
        if (n > 0) std::memset(target, ' ', static_cast<std::size_t>(std::min(n, kFieldLimit)));
      } else {
        std::memcpy(target, &CMNGLB.SYSMIS, 8);
      }
      return;
    }
    char* text = CMAOLC.FIELD;
    const std::int32_t card_byte = 2 * column - 1;
    if (column_binary_ && type != kCardColumns) {
      const std::int32_t code = card_columns_to_text(record(), card_byte, available, text);
      if (code != 0) report_field_error(code, {}, false, column, usable);
    } else if (type != kCardColumns) {
      std::memcpy(text, record() + column - 1, static_cast<std::size_t>(available));
      if (foreign_ && translated_on_foreign_slot(type)) {
        const std::int32_t one = 1, mode = kEbcdicToAscii;
        CHXLC(text, static_cast<std::int32_t>(sizeof CMAOLC.FIELD), &one, &available, &mode);
      }
    }
    if (type != kCardColumns)
      std::memset(text + available, type == kBitField ? 0 : ' ', static_cast<std::size_t>(width - available));
    if (foreign_ && (type == kBinary || type == kPositiveBinary)) {
      // Most significant byte first on the foreign machine.
      const std::int16_t one = 1, size = static_cast<std::int16_t>(width);
      BYTSWP(text, &one, &size);
    }

    std::int32_t result = 0;
    double number = CMNGLB.SYSMIS;
    if (has_no_reader(type)) {
      std::int32_t message = kNoInputConversion, kind = 1, level = 4;
      ERROR(&message, &kind, &level);
      result = kNoInputConversion;
    } else if (type == kCardColumns) {
      // The field's columns, with those past the record unpunched.
      std::array<std::byte, 2 * kFieldLimit> columns{};
      const std::int32_t held = std::clamp(CMNOLC.RECLEN - (card_byte - 1), 0, std::min(2 * width, 2 * kFieldLimit));
      std::memcpy(columns.data(), record() + card_byte - 1, static_cast<std::size_t>(held));
      result = read_card_rows(columns.data(), 1, first, decimals, number);
      std::memcpy(target, &number, 8);
      width = (first + decimals - 1) / 12;
      first = (first + decimals - 1) % 12 + 1;
    } else if (type == kBitField) {
      result = read_bit_field(reinterpret_cast<const unsigned char*>(text), first, decimals, foreign_, number);
      std::memcpy(target, &number, 8);
      width = (first + decimals - 1) / 8;
      first = (first + decimals - 1) % 8 + 1;
    } else if (foreign_ && (type == kRealBinary || type == kRealHex)) {
      result = type == kRealHex ? read_hex_float_text(text, width, number)
                                : read_hex_float(reinterpret_cast<const unsigned char*>(text), width, number);
      std::memcpy(target, &number, 8);
    } else {
      // The value lands in a copy first: a numeric reader writes one double,
      // a text reader the cells of its width.
      double value[32];
      std::memcpy(value, target, 8);
      std::int32_t t = type, w = width, d = decimals;
      OBICV(text, &t, &w, &d, value, &result);
      const std::size_t bytes = type == kAlpha       ? static_cast<std::size_t>(width)
                                : type == kHexAlpha ? static_cast<std::size_t>(width / 2)
                                                    : 8;
      if (result != kNoInputConversion) std::memcpy(target, value, bytes);
      if (foreign_ && type == kHexAlpha && result == 0) {
        const std::int32_t one = 1, n = width / 2, mode = kEbcdicToAscii;
        CHXLN(target, &one, &n, &mode);
      }
    }
    if (result != 0) {
      // A CB field has no text of its own to show.
      const std::string_view shown(text, static_cast<std::size_t>(std::clamp(width, 0, 61)));
      report_field_error(result, type == kCardColumns ? std::string_view{} : shown, type != kCardColumns, column,
                         usable);
    }
  }

  bool foreign_;
  bool column_binary_;
  std::int64_t close_ = 0;
  std::int64_t last_target_ = 0;
  std::int64_t target_item_ = 0;
  std::int64_t target_ = 0;
};

// The set-up of a call: the column-binary byte tells whether it is CBCV.
bool run_is_column_binary(const std::byte* workspace, std::int32_t pc) {
  std::int32_t opcode;
  std::memcpy(&opcode, workspace + (static_cast<std::int64_t>(pc) - 1) * 4, 4);
  CMNOBV.COLBIN.set(opcode == code(Op::CBCV));
  return static_cast<bool>(CMNOBV.COLBIN);
}

}  // namespace

void read_formatted_fields(std::byte* workspace, std::int32_t& pc, std::int32_t end) {
  const std::int32_t slot = CMNOLC.CURSLT;
  const bool foreign = slot >= 1 && slot <= blocks::kInputSlots && CMNOBV.FMODE[slot - 1] == kForeignMode;
  FormatRun run(workspace, foreign, run_is_column_binary(workspace, pc));
  std::int32_t op = pc;
  for (;;) {
    if (!run.run_operation(op)) return;
    const std::int32_t last = run.last_target();
    const auto next = static_cast<std::int32_t>(run.after(last));
    if (next < end && !CMNGLB.ENDDAT && (run.cell(next) == code(Op::CONV) || run.cell(next) == code(Op::CBCV))) {
      op = next;
      continue;
    }
    pc = last;
    return;
  }
}

}  // namespace zevo::casepass
