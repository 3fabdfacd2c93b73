// Profile strings: the user's settings the engine reads by section and key.
// Section "Intl", key "sDecimal" is the decimal character of the user's
// numeric locale (LC_ALL, LC_NUMERIC, LANG); nothing else is held. Tests set
// an entry of their own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zevo::win {

// GetProfileString: the entry's value cut to MAX_CHARS - 1 characters, or
// FALLBACK when there is none.
std::string get_profile_string(std::string_view section, std::string_view key,
                               std::string_view fallback, std::size_t max_chars);

// Replaces the value of one entry (nullopt: the user's own again).
void set_profile_entry(std::string_view section, std::string_view key,
                       std::optional<std::string> value);

}  // namespace zevo::win
