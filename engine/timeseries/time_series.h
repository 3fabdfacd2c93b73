// The time-series facility's own interface inside the engine: the constant
// tables, the settings and start-up, the date definition, the notices to
// the front end, the periods, the dates of cases and the specification
// parsers. The exported entry points (timeseries_exports.cc) and
// the hooks the lower folders call (timeseries_hooks.cc) sit on these.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "engine/kernel/pass_plan.h"

namespace zevo::ts {

// Component ids.
enum Component : std::int32_t {
  kCycle = 1, kYear, kQuarter, kMonth, kWeek, kDay, kHour, kMinute, kSecond, kObs, kDateText
};

// The constant tables TGRFSH copies into the blocks.
struct ComponentInfo {
  std::string_view name;
  std::int32_t subperiods;
};
extern const std::array<ComponentInfo, 12> kComponents;      // [id]
extern const std::array<std::string_view, 13> kMonthNames;    // [1..12]
extern const std::array<std::string_view, 8> kDayNames;       // [1..7]
extern const std::array<std::string_view, 10> kNewPrefixes;   // [1..9]
// The month and day names in 8-character entries, for the three-character
// name matching.
inline constexpr std::string_view kMonthTable =
    "JANUARY FEBRUARYMARCH   APRIL   MAY     JUNE    JULY    AUGUST  SEPTEMBEOCTOBER NOVEMBERDECEMBER";
inline constexpr std::string_view kDayTable =
    "SUNDAY  MONDAY  TUESDAY WEDNESDATHURSDAYFRIDAY  SATURDAY";

bool is_calendar(std::int32_t id);  // YEAR_ QUARTER_ MONTH_
bool is_week(std::int32_t id);      // WEEK_ .. SECOND_
std::int32_t lowest_value(std::int32_t id);

// Reports message NUMBER through ERROR.
void report(std::int32_t number, std::int32_t kind, std::int32_t level);

// Settings and start-up.
void start(std::int32_t* w);                 // TGINIT
void apply_defaults();                       // TGINI1
void copy_tables();                          // TGRFSH
void restore_defaults();                     // TGDFLT
std::int32_t largest_suffix(std::int32_t* w);  // TGSUFX
bool get_workspace(std::int32_t& index, std::int32_t unit, std::int32_t count,
                   std::int32_t elsize, std::int32_t& got, std::int32_t* w,
                   std::int32_t required);  // QTGMEM
// The periodicity the date definition implies: DATE_STEP[n] / DATE_STEP[0],
// at least 1; 1 without numeric date variables.
std::int32_t derived_periodicity();

// The date definition.
void read_definition(bool first, std::int32_t* w);  // TGGDVR
void check_definition(std::int32_t* w);             // CHKDDT
void relate_quarters_and_months();                  // TGMQTR
void lay_out_label();                               // TGSLAB
std::int32_t position_of(std::int32_t comp);        // TGDVIX
void take_out_variables(bool series, bool dates, std::int32_t* w);  // TGOBDV
void take_out_variable(std::int32_t varno, std::int32_t* w);        // TGOBD1
// The date record of a system file: the words the writer stores, and the
// definition made from the words the reader found.
std::vector<std::int32_t> date_record_words();
void restore_date_record(std::span<const std::int32_t> words);

// Tokens.
struct TokenValue {
  std::int32_t value = 0;
  std::int32_t ambig = -1;
  std::int32_t err = 0;
};
TokenValue component_value(std::int32_t comp);  // TGDVAL
TokenValue name_value(std::int32_t comp);       // QTGSVL
std::int32_t component_named();                 // QTGMCH: the id, 0 none
bool whole_number(std::int32_t lowest, std::int32_t& value);  // QTGPI2 (0), QTGPIN (1)

// A notice's record, packed little-endian without padding.
class NoticeRecord {
 public:
  void i32(std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void byte(std::uint8_t v) { bytes_.push_back(v ? 1 : 0); }
  void f64(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
  }
  void raw(const void* data, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(data);
    if (n > 0) bytes_.insert(bytes_.end(), b, b + n);
  }
  // The head the PREDICT and USE notices share: the count of positions,
  // whether each limit is set, the limits as cases, and whether each limit
  // was given as a date.
  void limits(std::int32_t count, std::uint8_t start_set, std::uint8_t end_set, std::int32_t start_case,
              std::int32_t end_case, std::uint8_t start_is_date, std::uint8_t end_is_date) {
    i32(count);
    byte(start_set);
    byte(end_set);
    i32(start_case);
    i32(end_case);
    byte(start_is_date);
    byte(end_is_date);
  }
  std::span<const std::uint8_t> bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Notices: the senders, and the current state packed and sent.
std::int32_t send_notice(std::int32_t type, std::span<const std::uint8_t> record);
std::int32_t send_dates();        // 48 from the definition
std::int32_t send_period();       // 51
std::int32_t send_predict();      // 49
std::int32_t send_use();          // 50
std::int32_t send_tset();         // 52
bool dates_off();                 // TGDOFF
bool predict_off();               // TGPOFF
bool use_off();                   // TGUOFF
void all_off();                   // TGAOFF

// Periods. Arrays "by position" hold position 1 at element 0; date limits
// are by component id, id 1 at element 0.
double compare_date(const double (&limit)[10]);  // TGDCMP
void when();                                     // TGWHEN
void zero_pass();                                // TGZERO
void undo_step();                                // TGUNDO
// OBTSDV: the per-case date step of the data pass; true when the case lies
// in the USE period.
bool case_date_step(std::int32_t* w);
// The limits or date variables changed during a pass (the forecast limit
// turns PREDICT off): its later steps read them as they stand.
void forget_date_step_plan();
std::int32_t count_cases(const double* from, const double* to);  // TGFNCS
std::int32_t count_between_cases(const double* case1, const double* case2, std::int32_t* w);  // TGCHKS
std::int32_t check_file(double* cases, std::int32_t* w, std::int32_t nlist, bool check_missing,
                        std::int32_t& max_use, bool& any_missing, bool& empty);  // TGCKSF

// Date values, labels and layout.
void next_date(const double* in, double* out, std::int32_t step);  // TGFVAL
void fill_forecast_dates(std::int32_t* w);                           // TGFILL
void date_label(char* label, std::int32_t length, const double* cases);  // TGDLAB
void encode_part(std::int32_t part, std::int32_t value, char* text, std::int32_t length);  // TGDCOD
struct LayoutResult {
  std::int32_t status = 0;
  std::int32_t last_line = 0;
};
LayoutResult lay_out_date(const double* values, std::int32_t line, std::int32_t max_lines,
                          std::int32_t first_column, std::int32_t last_column, bool by_component);  // TGPDVS

// Specification parsers.
std::int32_t read_keywords(std::span<std::int32_t> flags, const char* keytab, std::int32_t keytab_length,
                           const std::int32_t* deflt, std::int32_t* w);  // TGKEYS: NSET
void read_model_subcommand(std::int32_t* w);  // TGPARS
void read_integer_list(std::int32_t* w, std::int32_t* w2, std::int32_t stream, bool live, const std::int32_t* stops,
                       std::int32_t nstops, std::int32_t& index, std::int32_t& got, std::int32_t& n,
                       std::int32_t& ierr);  // TGPRLI
void read_real_list(std::int32_t* w, double* w2, std::int32_t stream, bool live, const std::int32_t* stops,
                    std::int32_t nstops, std::int32_t& index, std::int32_t& got, std::int32_t& n,
                    std::int32_t& ierr);  // TGPRLR
bool read_date(double* date, std::int32_t level, std::int32_t* w);  // TGRDAT: ERRFLAG
void find_variables(std::int32_t n, std::int32_t* nums, const char* names, std::int32_t* w);  // TGFVAR
std::int32_t store_pair(std::int32_t max, std::int32_t& n, std::int32_t* keys, std::int32_t* values,
                        std::int32_t key, std::int32_t value);  // TGSTOR: IERR
std::int32_t find_pair(std::int32_t n, std::int32_t& pos, const std::int32_t* keys, const std::int32_t* values,
                       std::int32_t key);  // TGFIND: VALUE
std::int32_t positions_of_positive(std::int32_t* v, std::int32_t n);  // TGSHVE: COUNT
std::int32_t copy_list(std::int32_t* w2, const std::int32_t* src, std::int32_t n, std::int32_t& index,
                       std::int32_t& got);  // TGCPSL: IERR
void squeeze_blanks(const char* src, std::int32_t n, char* dst, std::int32_t& length);  // TGLJTR

}  // namespace zevo::ts
