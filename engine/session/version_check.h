// Version checks between engine, front end and block library at session
// entry, and the skew report sent when one fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zevo/session.h"

namespace zevo::session {

inline constexpr std::int32_t kBlockLibraryVersionRequired = 60002;

// The last six decimal digits in three two-digit groups: 60002 -> "06.00.02".
std::string version_text(std::int32_t version);

// Fails (and reports the skew) when A is older than REQUIRED, or B is older
// than the oldest version A still works with; tested in that order.
bool check_versions(const zevo_version_record& a, const zevo_version_record& b,
                    std::int32_t required, std::string_view name_a, std::string_view name_b);

// Sends IPCT_SYSERR: text 104 of the front end's resources with the six
// arguments, or "Central system version skew.".
void report_version_skew(std::string_view requiring_name, const zevo_version_record& requiring,
                         std::string_view required_name, const zevo_version_record& required,
                         std::int32_t required_version);

}  // namespace zevo::session
