// The free-field reader: FREE and LIST, the input of DATA LIST FREE and
// DATA LIST LIST. One call takes the values of one case, field by field,
// from the records of an input slot into the variables of the CONV
// operations that follow the FREE or LIST. The executor calls it with the
// program counter (CMNOLC.IPC) on the FREE or LIST.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::casepass {

// Messages of the free-field reader.
inline constexpr std::int32_t kQuotedNumber = 1102;
inline constexpr std::int32_t kStringTooLong = 1115;
inline constexpr std::int32_t kListRecordEnded = 1116;

// OBFREE: reads one case. On return CMNOLC.IPC is the position after the
// last operation consumed (at most END, the section's end); end of data is
// in CMNGLB.ENDDAT.
void read_free_fields(std::byte* workspace, std::int32_t end);

}  // namespace zevo::casepass
