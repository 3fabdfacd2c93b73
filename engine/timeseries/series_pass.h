// The time-series pass over the plain data pass: every case goes to a new
// work file through a projection map that leaves out the variables being
// replaced, a split group's first case is held while forecast cases are
// written, and the new file and dictionary are installed at the end.
// Procedure libraries reach it through the case-pass interface (mode 2) or
// the exports of zevo/timeseries.h.
#pragma once

#include <cstdint>

namespace zevo::ts {

void prepare_series_pass(std::int32_t* w);     // TGOBIN
void start_series_pass(std::int32_t* w);       // TGOBPI
void deliver_series_case(std::int32_t* w);     // TGOBSD
void write_and_read_case(std::int32_t* w);     // TGOBSV
void end_series_pass(std::int32_t* w);         // TGOBPX
void write_added_case(std::int32_t* w);        // TGOBAP
// TGOBMP: with RUNS 0 on entry counts the runs into RUNS and the kept slots
// into KEPT; otherwise fills MAP with RUNS runs of three cells.
void projection_map(std::int32_t* w, std::int32_t* map, std::int32_t& runs, std::int32_t& kept);
// TGOBWC: writes one output record, each run as one write; false when the
// file layer refused it (its status in STATUS).
bool write_record(const double* cases, const std::int32_t* map, std::int32_t runs, std::int32_t handle,
                  std::int32_t compress, std::int32_t& status);

// Test hook: with false, every case of the time-series pass goes the
// per-case way instead of in batches, so that a test can compare the two.
void set_series_batches(bool on);

// The case-pass interface: status words of DATINI .. DATEND.
std::int32_t pass_open(std::int32_t mode, std::int32_t& casevec, std::int32_t& nslots, std::int32_t* w);
std::int32_t pass_rewind(std::int32_t mode, bool rewrite, bool series, std::int32_t addslots,
                         std::int32_t& nvars, std::int32_t* w);
// NEWSPLIT and EOD as DATNXT gives them (1 or 0), so that its call passes
// them straight through: it runs for every case.
std::int32_t pass_next(std::int32_t mode, bool skipuse, double& weight, std::uint8_t& newsplit, std::uint8_t& eod,
                       std::int32_t* w);
std::int32_t pass_close(std::int32_t mode, std::int32_t* w);

// TGOBD1 keeps the old name of each variable it marks, so that a pass that
// installs no file gives the names back.
void remember_dropped_name(std::int32_t varno, const char* name, std::int32_t* w);

// Forecast cases.
void add_forecast_case(std::int32_t* w);         // TGOBAD
std::int32_t cases_still_wanted(std::int32_t* w); // TGNNEW
void forecast_limit_reached(std::int32_t* w);    // TGNOAD
void note_added_cases();                         // TGPRAD

// Model names and new series.
void name_model();                               // TGMDLN
void print_model_lines();                        // TGPMDI
std::int32_t check_new_variables(std::int32_t nnew, std::int32_t level, bool check);  // TGSVAR: NOUT
void build_series_labels(const char* name, char* labels, std::int32_t* lens);        // TGBVRL
void append_new_series(const char* labels, std::int32_t* w, bool list);              // TGDICP

}  // namespace zevo::ts
