// The notices that keep an attached front end's windows in step with the
// engine: dictionary reports, settings, file names and progress counters.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::session {

void report_dictionary(std::int32_t* w, std::int32_t kind, std::int32_t dict, std::int32_t first,
                       std::int32_t last, std::int32_t newpos);
void notify_filter();
void notify_split(std::int32_t count, const std::int32_t* vars);
void notify_weight(std::int32_t weight);
void notify_file(std::int32_t kind);
void count_case(std::int32_t n);
void count_progress(std::int32_t n);
// CASCTR(-1) and ODOMTR(-1): the front end's case and progress counters
// start again (when a procedure is given up and at the end of the job).
void reset_progress_displays();

// The label as a variable record carries it: at most 120 characters, then
// trailing blanks dropped.
std::string_view sent_label(std::string_view label);

// Keeps NAME (at most 255 bytes) as the active file's name and sends it.
void keep_active_file_name(std::string_view name);

}  // namespace zevo::session
