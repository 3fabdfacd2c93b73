// The record operations (see record_operations.h). Slot tables are CMNOBV's
// (FHANDL, FBUF, FRECLN, FRRCOL, FNREAD, entry slot - 1); the registers the
// field readers go on from are CMNOLC's.
#include "engine/casepass/record_operations.h"

#include <cmath>
#include <cstring>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/input_records.h"
#include "engine/casepass/run_time_messages.h"
#include "zevo/errors.h"
#include "zevo/files.h"
#include "zevo/numeric.h"
#include "zevo/text.h"

namespace zevo::casepass {
namespace {

std::int32_t entry(std::int32_t slot) { return slot - 1; }

std::byte* record_buffer(std::byte* workspace) {
  return workspace + (static_cast<std::int64_t>(CMNOLC.BUFPOS) - 1) * 4;
}

void make_current(std::int32_t slot) {
  CMNOLC.CURSLT = slot;
  CMNOLC.HANDLE = CMNOBV.FHANDL[entry(slot)];
  CMNOLC.BUFPOS = CMNOBV.FBUF[entry(slot)];
  CMNOLC.BUFLEN = CMNOBV.FRECLN[entry(slot)];
}

bool valid_slot(std::int32_t slot) { return slot >= 1 && slot <= blocks::kInputSlots; }

}  // namespace

bool read_slot_record(std::byte* workspace, std::int32_t slot, RecordRead kind) {
  if (!valid_slot(slot)) {
    run_time_error(4002);
    return true;
  }
  make_current(slot);
  const std::int32_t e = entry(slot);
  if (CMNOBV.FRRCOL[e] != 0) {
    step_back_record(CMNOLC.HANDLE);
    --CMNOBV.FNREAD[e];
    CMNOLC.COLUMN = CMNOBV.FRRCOL[e];
    CMNOBV.FRRCOL[e] = 0;
  } else {
    CMNOLC.COLUMN = 1;
  }
  CMNOLC.COLOFF = CMNOLC.COLUMN - 1;

  const bool inline_data = CMNOLC.HANDLE == kInlineHandle;
  // Once in-line data met END DATA, nothing further is read from the command
  // source: the lines after it are commands, not records.
  const bool ended_before = CMNOBV.FENDED[e] != 0;
  bool at_end = ended_before && inline_data;
  if (!at_end) {
    read_record(CMNOLC.HANDLE, record_buffer(workspace), CMNOLC.BUFLEN, at_end);
    ++CMNOBV.FNREAD[e];
    if (inline_data && !at_end) at_end = is_end_data_line(record_buffer(workspace), CMNOLC.BUFLEN);
    if (inline_data) CMNGLB.INLEND.set(at_end);
  }
  CMNOBV.FENDED[e] = at_end ? 1 : 0;

  if (!at_end) {
    // In-line records are card images: the line fills the slot's record
    // buffer, blank-padded, so a field in the columns after the line's last
    // non-blank reads blanks, as it does in a file record.
    CMNOLC.RECLEN = CMNOLC.BUFLEN;
    return false;
  }
  // RDEN answers the end once, so that the program can act on it; meeting
  // it again ends the data as READ does, or a program that does not end
  // the file itself (END= outside an input program) would never stop.
  if (kind == RecordRead::kWithEnd && !ended_before) return true;
  CMNGLB.ENDDAT.set(true);
  CMNOBV.ENDSLT = slot;
  if (kind == RecordRead::kContinuation) {
    // Reported directly: no limiter, no context.
    std::int32_t number = kDataEndedInCase, one = 1, two = 2;
    ERROR(&number, &one, &two);
  }
  return true;
}

void reread_record(std::int32_t slot) {
  if (!valid_slot(slot)) return;
  CMNOLC.CURSLT = slot;
  CMNOLC.HANDLE = CMNOBV.FHANDL[entry(slot)];
  CMNOLC.RECLEN = 0;
  if (CMNOBV.FRRCOL[entry(slot)] == 0) CMNOBV.FRRCOL[entry(slot)] = 1;
}

void set_reread_column(std::int32_t slot, double column) {
  if (!valid_slot(slot)) return;
  CMNOLC.CURSLT = slot;
  // Whole and positive, and small enough to be a column at all.
  if (column > 0.0 && column <= 2147483647.0 && QDINT(&column) != 0) {
    CMNOBV.FRRCOL[entry(slot)] = static_cast<std::int32_t>(column);
    return;
  }
  run_time_warning(kBadRereadColumn);
}

bool read_numbered_record(std::byte* workspace, std::int32_t slot, double record) {
  if (!valid_slot(slot)) return false;
  make_current(slot);
  if (record == CMNGLB.SYSMIS || !(record > 0.0) || record > 2147483647.0 || QDINT(&record) == 0) return false;
  std::int32_t handle = CMNOLC.HANDLE, len = CMNOLC.BUFLEN, one = 1;
  auto number = static_cast<std::int32_t>(record);
  std::uint8_t bad = 0;
  FDREAD(&handle, record_buffer(workspace), &len, &one, &number, &bad);
  if (bad != 0) return false;
  ++CMNOBV.FNREAD[entry(slot)];
  CMNOLC.RECLEN = CMNOLC.BUFLEN;
  CMNOLC.COLUMN = 1;
  CMNOLC.COLOFF = 0;
  return true;
}

bool matches_numeric_id(const std::byte* workspace, std::int32_t value_position, std::int64_t first,
                        std::int64_t last) {
  double id;
  std::memcpy(&id, workspace + (static_cast<std::int64_t>(value_position) - 1) * 8, 8);
  for (std::int64_t k = first; k <= last; ++k) {
    std::int32_t position;
    std::memcpy(&position, workspace + (k - 1) * 4, 4);
    double constant;
    std::memcpy(&constant, workspace + (static_cast<std::int64_t>(position) - 1) * 8, 8);
    if (id == constant) return true;
  }
  return false;
}

bool matches_string_id(const std::byte* workspace, std::int32_t value_position, std::int64_t first,
                       std::int64_t last) {
  const std::byte* id = workspace + (static_cast<std::int64_t>(value_position) - 1) * 8;
  for (std::int64_t k = first; k <= last; ++k) {
    std::int32_t record, length;
    std::memcpy(&record, workspace + (k - 1) * 4, 4);
    std::memcpy(&length, workspace + (static_cast<std::int64_t>(record) - 1) * 4, 4);
    // Only the constant's length counts.
    const std::byte* text = workspace + static_cast<std::int64_t>(record) * 4;
    if (length >= 0 && std::memcmp(id, text, static_cast<std::size_t>(length)) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace zevo::casepass
