// The start options of WINBASEM: "-c'file' -s512 -nw ..." parsed into the
// session record's StartOptionValues (pass 0, before the workspace is
// obtained), and each invalid option reported to the front end as a note
// (pass 1, once the session can send notes).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zevo::session {

// Workspace sizes an s option may ask for; a size outside is clamped to
// this range and the option reported as invalid.
inline constexpr std::int32_t kSmallestWorkspaceBytes = 32768;
inline constexpr std::int32_t kLargestWorkspaceBytes = 16777216;

// Parses OPTIONS; STORE sets the values (session().options, CMNSYS.CALLER).
// Returns the invalid tokens as written.
std::vector<std::string> parse_start_options(std::string_view options, bool store);

// MSOPTS: pass 0 stores the values, pass 1 sends one IPCT_NOTE per invalid
// option: text 200 of the front end ("Invalid option:  " when it has none),
// the token, at most 80 characters together, and one blank.
void apply_start_options(std::string_view options, std::int32_t pass);

}  // namespace zevo::session
