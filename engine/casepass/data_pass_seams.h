// SEAMS: the routines of neighbouring steps that the data pass and the end
// of a procedure call before those steps exist: the time-series services.
// Each does the least its caller relies on and is replaced by the real
// routine when it lands; none is the feature.
#pragma once

#include <cstdint>

namespace zevo::casepass::seam {


// SEAMS of the time-series services: TGZERO resets the per-pass state,
// OBTSDV's test whether the case lies in the USE period (always, while no
// periods exist), TGUOFF turns the one-procedure USE period off, CHKDDT
// re-checks the date definition.
void reset_time_series_pass();
bool case_in_use_period(std::int32_t* w);
void use_period_off();
void check_date_definition(std::int32_t* w);

// SEAM (SVNCAS, the system-file writer of issue 25): puts the number of
// cases CASES into the header of the system file of HANDLE. The XSAVE
// stand-in writes the cases alone, without a header, so there is nothing to
// rewrite yet.
void write_case_count(std::int32_t* w, std::int32_t handle, std::int32_t cases);

}  // namespace zevo::casepass::seam
