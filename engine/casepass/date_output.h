// The date and time writers of the output conversion: DATE, ADATE, EDATE,
// SDATE, JDATE, MOYR, QYR, WKYR, DATETIME, TIME, DTIME, WKDAY and MONTH, and
// the decomposition of a date-time value that the date functions share.
#pragma once

#include <cstdint>
#include <span>

#include "engine/casepass/writer_fields.h"

namespace zevo::casepass {

// Decomposes VALUE (seconds, day 1 = 15 October 1582) into CMNDTM and the
// month abbreviation in CMADTM (OBDCMP). The system-missing value only sets
// the seconds field to system-missing.
void decompose_date(double value, double system_missing);

// Writes VALUE under the date or time TYPE; returns 0, 1140 or 1141.
std::int32_t write_date_time(double value, std::int32_t type, std::int32_t decimals,
                             std::span<char> field, const WriterSettings& settings);

}  // namespace zevo::casepass
