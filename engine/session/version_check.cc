// Version comparison and the version-skew report.
#include "engine/session/version_check.h"

#include <cstdio>
#include <cstdlib>

#include "engine/kernel/message_payloads.h"
#include "engine/kernel/session_record.h"
#include "zevo/frontend_link.h"

namespace zevo::session {

using kernel::send_text;

// The sign and any digits above the sixth are dropped, so 1060002 and -60002 both give "06.00.02".
std::string version_text(std::int32_t version) {
  // Widening before the absolute value keeps the lowest 32-bit integer valid, since its magnitude
  // does not fit in 32 bits.
  long long digits = std::llabs(static_cast<long long>(version)) % 1000000;
  // Eight characters and the terminator: the remainders keep each group to two digits.
  char text[9];
  std::snprintf(text, sizeof text, "%02lld.%02lld.%02lld", digits / 10000, digits / 100 % 100,
                digits % 100);
  return text;
}

bool check_versions(const zevo_version_record& a, const zevo_version_record& b,
                    std::int32_t required, std::string_view name_a, std::string_view name_b) {
  if (a.current < required) {
    // The report takes the requiring side first. Here B is that side and A is too old; the second
    // test swaps the roles.
    report_version_skew(name_b, b, name_a, a, required);
    return false;
  }
  if (b.current < a.oldest) {
    report_version_skew(name_a, a, name_b, b, a.oldest);
    return false;
  }
  return true;
}

void report_version_skew(std::string_view requiring_name, const zevo_version_record& requiring,
                         std::string_view required_name, const zevo_version_record& required,
                         std::int32_t required_version) {
  // The three texts need named strings, because the arguments below hold only views of them and
  // are read later by caller_text.
  std::string requiring_current = version_text(requiring.current);
  std::string wanted = version_text(required_version);
  std::string required_current = version_text(required.current);
  const win::FormatArgument args[] = {requiring_name, std::string_view(requiring_current),
                                      std::string_view(wanted), required_name,
                                      std::string_view(required_current), required_name};
  std::string text = kernel::caller_text(104, 256, args, "Central system version skew.");
  send_text(IPCT_SYSERR, text);
}

}  // namespace zevo::session
