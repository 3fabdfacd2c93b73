// SEAMS: stand-ins for the job clock's date texts, the active file's label
// and the split-file heading; see listing_display_seams.h.
#include "engine/kernel/listing_display_seams.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace zevo::kernel::seam {

void clock_texts(std::span<char, 9> date, std::span<char, 8> time) {
  static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d %.3s %02d", local.tm_mday % 100, kMonths + 3 * (local.tm_mon % 12),
                local.tm_year % 100);
  std::copy_n(text, 9, date.begin());
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour % 100, local.tm_min % 100,
                local.tm_sec % 100);
  std::copy_n(text, 8, time.begin());
}

std::string_view active_file_label() {
  static constexpr char kBlankLabel[65] = "                                                                ";
  return {kBlankLabel, 64};
}

std::string_view split_file_heading() { return {}; }

}  // namespace zevo::kernel::seam
