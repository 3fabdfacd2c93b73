// Profile strings from the user's locale; see profile.h.
#include "platform/win/profile.h"

#include <langinfo.h>
#include <locale.h>

#include <map>
#include <utility>

namespace zevo::win {
namespace {

using Key = std::pair<std::string, std::string>;

// Answers profile lookups from a process-wide map of set entries first, then from the user's
// locale for the decimal character, and last from the caller's fallback. Setting an entry to
// nullopt removes it, which brings the locale or fallback back.
std::map<Key, std::string>& overrides() {
  static std::map<Key, std::string> entries;
  return entries;
}

std::optional<std::string> locale_decimal() {
  locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
  if (numeric == static_cast<locale_t>(nullptr)) return std::nullopt;
  // Copied into a string before freelocale, since the returned text may belong to the locale
  // object.
  std::string value = nl_langinfo_l(RADIXCHAR, numeric);
  freelocale(numeric);
  if (value.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::string get_profile_string(std::string_view section, std::string_view key,
                               std::string_view fallback, std::size_t max_chars) {
  std::optional<std::string> value;
  auto found = overrides().find(Key{section, key});
  if (found != overrides().end()) {
    // An entry set to an empty text still counts as found, so the fallback is not used.
    value = found->second;
  } else if (section == "Intl" && key == "sDecimal") {
    value = locale_decimal();
  }
  std::string result = value ? *value : std::string(fallback);
  // Must come before the cut, where max_chars - 1 would wrap round at 0. A limit of 1 gives an
  // empty text.
  if (max_chars == 0) return {};
  if (result.size() > max_chars - 1) result.resize(max_chars - 1);
  return result;
}

void set_profile_entry(std::string_view section, std::string_view key,
                       std::optional<std::string> value) {
  Key k{std::string(section), std::string(key)};
  if (value) {
    overrides()[k] = *value;
  } else {
    overrides().erase(k);
  }
}

}  // namespace zevo::win
