// The output records of PRINT, WRITE and PRINT SPACE at run time: PBGN
// begins a record for the listing or an output slot, LITO places a literal,
// CNVO converts values into the record by its format list (OBCNVO), OUTP
// writes it (OBOUTP), PSPC writes blank lines. The registers live in CMNOLC;
// the record buffers were laid out with the pass areas.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::casepass {

inline constexpr std::int32_t kLiteralBeyondRecord = 515;
inline constexpr std::int32_t kBadSpaceCount = 516;
inline constexpr std::int32_t kOutputFieldBeyondRecord = 1149;

// PBGN: a record of KIND (1 PRINT, 2 WRITE, 3 PRINT EJECT) for SLOT (0 the
// listing). False when the slot has no record buffer (a damaged program).
bool begin_output_record(std::int32_t slot, std::int32_t kind);

// LITO: LENGTH bytes of the text at byte position TEXT of WORKSPACE (at most
// FIELD) at column COLUMN of the record; the column moves by FIELD.
void place_literal(std::byte* workspace, std::int32_t text, std::int32_t length, std::int32_t column,
                   std::int32_t field);

// OBCNVO: PC holds the CNVO on entry and the E (closing RTPR) of the last
// CNVO run on return; END is the section's end.
void convert_output_fields(std::byte* workspace, std::int32_t& pc, std::int32_t end);

// OUTP: writes the record built so far.
void end_output_record(std::byte* workspace);

// OBOUTP: writes the record at BUFFER, LENGTH characters with its carriage
// byte, and starts the next one; a write that fails gives the pass of
// WORKSPACE up.
void write_output_record(std::byte* workspace, std::byte* buffer, std::int32_t length);

// PSPC: COUNT blank lines.
void print_space(std::byte* workspace, double count);

}  // namespace zevo::casepass
