// OBERRM: the report of one record-structure error of a FILE TYPE or
// REPEATING DATA input program (an unknown, duplicate, missing or misordered
// record, or a case ID that differs), with its context lines. The executor's
// SIER, INVC, CNEQ, DUPE, MISE and SQER operations call it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::casepass {

// Warnings of the reports. INVC shares CNEQ's number (both print the same
// lines); the unknown record has a number of its own.
inline constexpr std::int32_t kUnknownRecord = 534;
inline constexpr std::int32_t kDuplicateRecord = 517;
inline constexpr std::int32_t kMissingRecord = 518;
inline constexpr std::int32_t kMisorderedRecord = 519;
inline constexpr std::int32_t kCaseIdDiffers = 535;

// An ID value shown by its print format: VALUE points at its 8-byte cells
// (the text for A and AHEX).
struct ShownValue {
  const unsigned char* value = nullptr;
  std::int32_t type = 0, width = 0, decimals = 0;
};

// Reports the error of operation OPCODE: A is the record ID (SIER, DUPE,
// MISE, SQER) or the current case ID (INVC, CNEQ), B the case ID or the
// erroneous case ID; B_DEFINED tells whether a case ID exists. RECORD holds
// the current record of LENGTH bytes. The report goes through the warning
// limiter; nothing is shown when it says no.
void report_record_error(std::int32_t opcode, const ShownValue& a, const ShownValue& b, bool b_defined,
                         const unsigned char* record, std::int32_t length);

}  // namespace zevo::casepass
