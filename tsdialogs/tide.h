// What the time-series dialogs share inside the library: item access through
// the dialog library, front-end strings and boxes, and the handlers that the
// three entries route to.
#pragma once

#include <cstdint>
#include <string>

#include "tsdialogs/zevotide.h"

namespace zevo::tide {

// A value crossing the entries is handled only with a zero high half.
inline bool low_half(std::int32_t v) { return (static_cast<std::uint32_t>(v) >> 16) == 0; }

// The record in force unless LIVE is 1 (live) or 0 (stored).
std::string text(std::int32_t dialog, std::int32_t item, std::int32_t live = -1);
void set_text(std::int32_t dialog, std::int32_t item, const std::string& value, std::int32_t live = -1);
bool enabled(std::int32_t dialog, std::int32_t item, std::int32_t live = -1);
bool on(std::int32_t dialog, std::int32_t item, std::int32_t live = -1);
bool exists(std::int32_t dialog, std::int32_t item);
void enable(std::int32_t dialog, std::int32_t item);
void disable(std::int32_t dialog, std::int32_t item);
void enable_if(std::int32_t dialog, std::int32_t item, bool yes);
void focus(std::int32_t dialog, std::int32_t item);
void refuse(std::int32_t dialog);
bool refused(std::int32_t dialog);

// Front-end string NUMBER; FOUND false when it is missing.
std::string fe_string(std::int32_t number, bool* found = nullptr);
// Shows message NUMBER.
void message(std::int32_t number);
// Asks question NUMBER: true when the user declines (answers no).
bool declined(std::int32_t number);
// A 32-bit integer of TEXT (leading blanks, sign); 0 for none.
std::int32_t integer_of(const std::string& text);
// Drops trailing blanks.
std::string trimmed_right(std::string text);
// The label string of in-effect id ID cut at ":" and cleaned.
std::string date_keyword(std::int32_t id);

// Handlers.
std::int32_t create_series_hook(std::int32_t dialog, std::int32_t item, std::int32_t event);
std::int32_t replace_missing_hook(std::int32_t dialog, std::int32_t item, std::int32_t event);
std::int32_t define_dates_hook(std::int32_t dialog, std::int32_t item, std::int32_t event);
std::int32_t save_subdialog_hook(std::int32_t dialog, std::int32_t item, std::int32_t event);
std::int32_t estimation_period_procedure(std::int32_t dialog, std::int32_t event, std::int32_t a,
                                         std::int32_t b, std::int32_t c, std::int32_t d);
std::int32_t sequence_procedure(std::int32_t dialog, std::int32_t event, std::int32_t a, std::int32_t b,
                                std::int32_t c, std::int32_t d);
char* sequence_command();
std::int32_t curve_procedure(std::int32_t dialog, std::int32_t event, std::int32_t a, std::int32_t b,
                             std::int32_t c, std::int32_t d);

// Date fields shared by the dialogs (see date_fields.cc).
// Range check of FIELD for component COMPONENT: false (refused) after its message.
bool range_check(std::int32_t dialog, std::int32_t field, std::int32_t component);
// The same check against a periodicity P that the caller gives.
bool range_check_with(std::int32_t dialog, std::int32_t field, std::int32_t component, std::int32_t p,
                      bool dated);
// Writes TEXT into ITEM, cut to the item's width for the dialogs that show it.
void fit_text(std::int32_t dialog, std::int32_t item, const std::string& value);
// Shows the used rows of IDS in TABLE; enables or disables them.
void show_date_fields(std::int32_t dialog, const std::int32_t* ids, const TideDateField* table);
void enable_date_fields(std::int32_t dialog, const std::int32_t* ids, const TideDateField* table, bool yes);
// The "no empty field before a filled one" check from row FROM on.
bool no_gaps(std::int32_t dialog, const std::int32_t* ids, const TideDateField* table, int from,
             bool stored);
// Each used, enabled field's range check, stopping at the first failure or
// the first disabled field.
bool ranges_ok(std::int32_t dialog, const std::int32_t* ids, const TideDateField* table);
// The date specification of the used fields ("YEAR 1990 MONTH 3 ").
std::string date_spec(std::int32_t dialog, const std::int32_t* ids, const TideDateField* table);
// The save subdialog's working ids and table.
void save_copy_ids(const std::int32_t* ids, const TideDateField* table);

}  // namespace zevo::tide
