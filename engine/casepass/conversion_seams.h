// SEAM: stand-ins for services of other families that the format checks and
// the input conversion need, each with the behaviour those services promise.
// The lead replaces them at merge with the real routines named below.
#pragma once

#include <cstdint>
#include <string_view>

namespace zevo::casepass::seam {

// SEAM: the BLANKS value of CMNGLB (set by SET BLANKS) and the decimal
// character of CMNLOC (set by SET DECIMAL); until those fields exist, the
// system-missing value and ".".
double blanks_value();
char decimal_character();

// SEAM: LPWR10: 10 to the power N as a double (a negative N the reciprocal).
double power_of_ten(std::int32_t n);

// SEAM: QXCPT4 / QXCPT8: true for minus zero or a NaN.
bool is_exceptional(float x);
bool is_exceptional(double x);

// SEAM: DIFENC: the FormatWord TYPE * 65536 + WIDTH * 256 + DECIMALS.
std::int32_t encode_format_word(std::int32_t type, std::int32_t width, std::int32_t decimals);

// SEAM: ASSERT (ROUTINE, CONDITION): the listing line "_ASSERT(condition)
// failed in routine", then message 91, catastrophic.
void assertion_failed(std::string_view routine, std::string_view condition);

}  // namespace zevo::casepass::seam
