// The constant tables of the time-series facility: the date components with
// their sub-period counts, the month and day names and the new-series
// prefixes. TGRFSH copies them into the blocks, where procedure libraries
// read them.
#include "engine/timeseries/time_series.h"

namespace zevo::ts {

const std::array<ComponentInfo, 12> kComponents = {{
    {"", 0},
    {"CYCLE_", 1},
    {"YEAR_", 1},
    {"QUARTER_", 4},
    {"MONTH_", 12},
    {"WEEK_", 1},
    {"DAY_", 7},
    {"HOUR_", 24},
    {"MINUTE_", 60},
    {"SECOND_", 60},
    {"OBS_", 1},
    {"DATE_", 0},
}};

const std::array<std::string_view, 13> kMonthNames = {
    "",     "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY", "AUGUST",  "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

const std::array<std::string_view, 8> kDayNames = {
    "", "SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};

const std::array<std::string_view, 10> kNewPrefixes = {
    "", "FIT_", "ERR_", "LCL_", "UCL_", "WGT_", "SAS_", "SAF_", "STC_", "SEP_"};

bool is_calendar(std::int32_t id) { return id >= kYear && id <= kMonth; }
bool is_week(std::int32_t id) { return id >= kWeek && id <= kSecond; }
std::int32_t lowest_value(std::int32_t id) { return id >= kHour && id <= kSecond ? 0 : 1; }

}  // namespace zevo::ts
