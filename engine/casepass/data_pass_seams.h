// SEAMS: the routines of neighbouring steps that the data pass and the end
// of a procedure call before those steps exist: the compiler's
// active-file routines, the time-series services and the EDIT
// command's switch. Each does the least its caller relies on and is
// replaced by the real routine when it lands; none is the feature.
#pragma once

#include <cstdint>

namespace zevo::casepass::seam {

// SEAM (TRFLSV): saves the active file's return point; the compiler's
// active-file step builds it. No return point is kept yet.
void save_return_point(std::int32_t* w);

// SEAM (TRESET with true, false): discards the transformation state after a
// procedure: the closed program's switches that the pass reads go back to
// "no program".
void reset_transformations(std::int32_t* w);

// SEAM (EDIT mode of CMNGLB): the EDIT command (syntax check only) does not
// exist yet, so the pass always lays out its areas.
bool syntax_check_only();

// SEAMS of the time-series services: TGZERO resets the per-pass state,
// OBTSDV's test whether the case lies in the USE period (always, while no
// periods exist), TGUOFF turns the one-procedure USE period off, CHKDDT
// re-checks the date definition, and the XSAVE report (SVNCAS and the
// counters of CMNXSV), which has nothing to report while XSAVE is not
// built.
void reset_time_series_pass();
bool case_in_use_period(std::int32_t* w);
void use_period_off();
void check_date_definition(std::int32_t* w);
void report_xsave_files(std::int32_t* w);

}  // namespace zevo::casepass::seam
