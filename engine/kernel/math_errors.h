// Reports of failed math functions and floating-point exceptions: each
// prints an explanatory line on the listing (texts 400 to 422 of the front
// end, or the engine's defaults) and ends the run with a catastrophic
// error.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::kernel {

// MSMERR: condition KIND (1..6, others "unknown") of math function NAME;
// error 9025.
void report_math_error(std::int32_t kind, std::string_view name);

// FMATHERRQQ's rule: whether the run time's own result may stand.
bool math_error_tolerated(std::string_view name, std::int32_t code, std::int32_t code2);

// MSFPEH: the floating-point exception SUBCODE (129..140); error 9027 for
// a stack overflow (138), 9028 for a stack underflow (139), else 9026.
void report_floating_point_exception(std::int32_t subcode);

// The exception flags raised so far, as the coprocessor's status word:
// invalid 0x01, denormal 0x02, zero divide 0x04, overflow 0x08, underflow
// 0x10, precision 0x20.
std::int32_t floating_point_status_word();

// FCWGET / FCWSET: the control word in the coprocessor's layout; only its
// rounding control is ever changed (exceptions stay masked).
std::int32_t floating_point_control_word();
void set_floating_point_control_word(std::int32_t word);

}  // namespace zevo::kernel
