// The date and time readers of the input conversion: DATE, ADATE, EDATE,
// SDATE, TIME, DATETIME, DTIME, JDATE, WKDAY, MONTH, MOYR, QYR and WKYR
// fields into seconds from the calendar's origin (day 1 = 15 October 1582),
// or into a plain day or month number. OBICV dispatches to them.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/casepass/numeric_field_reader.h"

namespace zevo::casepass {

// Reads FIELD (its length is the width) under the date or time TYPE. A blank
// field gives the system-missing value without an error (DATETIME: 1139).
FieldValue read_date_time_field(std::string_view field, std::int32_t type,
                                const ReaderSettings& settings);

}  // namespace zevo::casepass
