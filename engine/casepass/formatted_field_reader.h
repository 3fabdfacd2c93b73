// The formatted field reader: CONV, the column-oriented reading of DATA
// LIST and the other input commands that compile a format list. It walks
// the operation's format list, reads each field from the current record of
// the current input slot (the registers the record operations left in
// CMNOLC), converts it with the input conversion of its format and stores
// it in the next target variable. CBCV is the same for column-binary
// records (two bytes per card column). One call runs every CONV or CBCV
// that follows directly.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::casepass {

// Messages of the formatted reader.
inline constexpr std::int32_t kFieldBeyondRecord = 1100;
inline constexpr std::int32_t kNoInputConversion = 1105;

// OBCONV: PC is the position of the CONV or CBCV on entry and, on return, the
// position of the last target item of the last operation run; END is the
// section's end. End of data met at a "/" stays in CMNGLB.ENDDAT.
void read_formatted_fields(std::byte* workspace, std::int32_t& pc, std::int32_t end);

}  // namespace zevo::casepass
