// The record operations of the input side that the executor runs: reading
// the next record of an input slot (READ, RDNE, RDEN), rereading it from a
// column (RERD, SETC), the slot's record length (GLRL), direct reads of a
// numbered record (RDRR) and the record-ID matches (CLCN, CLCL). The
// executor (executor.cc) pops and pushes its stack and takes the jumps; the
// work on the slots and the executor's record registers in CMNOLC is here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::casepass {

// Warnings of the record operations.
inline constexpr std::int32_t kBadRereadColumn = 514;

// Which operation reads: the end flag and record length it takes.
enum class RecordRead : std::uint8_t {
  kRead,          // READ: end of data sets CMNGLB.ENDDAT
  kContinuation,  // RDNE: as READ, and the end is warning 522
  kWithEnd,       // RDEN: the end goes to its own flag only
};

// Makes SLOT the current slot and reads its next record into its buffer
// (honouring a pending reread column). Returns true at the end of its data;
// then the ended-slot word names SLOT for READ and RDNE.
bool read_slot_record(std::byte* workspace, std::int32_t slot, RecordRead kind);

// RERD: the slot's next read rereads the current record from column 1,
// unless a column is already pending.
void reread_record(std::int32_t slot);

// SETC: the slot's next read rereads the current record from COLUMN, which
// must be a positive whole number (else warning 514, nothing set).
void set_reread_column(std::int32_t slot, double column);

// RDRR: reads record RECORD of SLOT's direct-access file. False when the
// number is not a positive whole number or the read fails.
bool read_numbered_record(std::byte* workspace, std::int32_t slot, double record);

// CLCN: whether the value at VALUE_POSITION equals the value at one of the
// constant positions in cells FIRST to LAST.
bool matches_numeric_id(const std::byte* workspace, std::int32_t value_position, std::int64_t first,
                        std::int64_t last);

// CLCL: whether the text at VALUE_POSITION begins with one of the string
// constants whose records (a length word, then the text) the cells FIRST to
// LAST name.
bool matches_string_id(const std::byte* workspace, std::int32_t value_position, std::int64_t first,
                       std::int64_t last);

}  // namespace zevo::casepass
