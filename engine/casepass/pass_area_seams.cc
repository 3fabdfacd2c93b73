// SEAM: stand-ins for the loader's neighbours (see pass_area_seams.h).
#include "engine/casepass/pass_area_seams.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/blocks/kernel_blocks.h"

namespace zevo::casepass::seam {


std::int32_t dictionary_index() { return 0; }  // SEAM

double clock_text_seconds(const char* text) {
  // SEAM: day number from 15 October 1582 (day 1) by the civil calendar.
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const int day = std::atoi(text);
  const std::string_view month(text + 3, 3);
  int m = 1;
  for (int i = 0; i < 12; ++i) {
    if (kMonths.substr(static_cast<std::size_t>(i) * 3, 3) == month) m = i + 1;
  }
  int y = std::atoi(text + 7);
  y += y < 70 ? 2000 : 1900;
  // Days from 1 March of year 0 (proleptic Gregorian), then shifted so that
  // 15 October 1582 is day 1.
  const int yy = m <= 2 ? y - 1 : y;
  const int era = yy / 400, yoe = yy - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long days = static_cast<long>(era) * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
  constexpr long kOctober15of1582 = 578041;  // the same count for 15 October 1582
  const long day_number = days - kOctober15of1582 + 1;
  const int hh = std::atoi(text + 10), mm = std::atoi(text + 13), ss = std::atoi(text + 16);
  return static_cast<double>(day_number) * 86400.0 + hh * 3600.0 + mm * 60.0 + ss;
}

}  // namespace zevo::casepass::seam
