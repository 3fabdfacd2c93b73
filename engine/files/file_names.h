// File names as text: the normalisation of a file specification into a full
// path (environment references, ".", ".."), the existence and creatability
// check, and the search of a file along a directory list. Names keep the
// user's case and go to the system as written; "/" separates directories.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zevo::files {

inline constexpr std::size_t kMaxPath = 255;

// The text with leading blanks and trailing blanks and zero bytes removed.
std::string_view trim_field(std::string_view text);

// The normalised full path of TEXT; nullopt when TEXT is empty, longer
// than 255 characters, or too long after expanding "%NAME%" references.
std::optional<std::string> normalise_name(std::string_view text);

// The full path of NAME (relative names from the current directory), with
// "." dropped and ".." applied; nullopt when ".." has nothing to remove,
// the path has more than 20 components, or it is longer than MAX_LENGTH.
std::optional<std::string> full_path(std::string_view name, std::size_t max_length);

// The value of environment variable NAME (an exact match first, then one
// that differs only in case); nullopt when none, or NAME is empty or holds
// "=".
std::optional<std::string> environment_value(std::string_view name);
// The same as a pointer into the process's environment (valid until the
// environment changes); null when none.
const char* environment_entry(std::string_view name);

// Where the last component of PATH starts.
std::size_t root_name_offset(std::string_view path);

struct NameCheck {
  bool exists = false;
  bool valid = false;
  std::string path;  // the normalised path when it could be made
};
// Whether NAME names an existing file that is not a directory, or else
// whether a file of that name can be created (tried with O_EXCL and removed).
NameCheck check_name(std::string_view name);

// Searches NAME as given, then in each directory of the list held by the
// environment variable WHERE (entries separated by ";"), then beside the
// program; the full path of the first existing file, nullopt when none
// fits into LIMIT characters or exists.
std::optional<std::string> search_file(std::string_view where, std::string_view name,
                                       std::size_t limit);

}  // namespace zevo::files
