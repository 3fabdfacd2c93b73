// The start-up driver that WINBASEM runs between obtaining the workspace and
// the job loop: the kernel blocks' start values, the job clock, the fixed
// logical files, the message-text file with its installation record, the
// interactive switches, and the start-up steps of the other subsystems.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zevo::session {

// The message-text file: ZEVOERR names it when set (then nothing else is
// tried); otherwise ZEVO.ERR is searched in the current directory, beside
// the program, and beside the engine library.
inline constexpr std::string_view kMessageFileVariable = "ZEVOERR";
inline constexpr std::string_view kMessageFileName = "ZEVO.ERR";

// MSSTRT: the whole start-up; returns the label file's handle.
std::int32_t start_session(std::byte* area);

// MSDFLT: start values of the kernel blocks and of the blocks start-up
// gives to other subsystems; the date from the clock; the locale characters;
// then the machine values to the front end.
void set_start_values();

// MSDECP: the first character of the profile's decimal setting (".").
std::int32_t decimal_character();

// MSFILS: the fixed logical files and the message-text file. Ends the job
// (FINISH) when the message-text file cannot be used.
void define_fixed_files();

// MSIACT: the interactive switches from the command input's binding.
void set_interactive_switches();

// MSINST: applies the installation record (the header record's bytes).
void apply_installation_record(std::span<const std::uint8_t> record);

// QCINIT: switches and plot symbols for the procedure libraries.
void start_plot_symbols();

// The listing name of a batch command file: its extension (after the last
// "." behind the last "/", "\" or ":") replaced by ".lst", or ".lst" added.
std::string listing_name_for(std::string_view command_file);

// INCPRF: includes the command file NAME from the front-end program's
// directory as a new source level, unechoed; nothing when it is not there.
inline constexpr std::string_view kProfileName = "PROFILE.ZVC";
void include_profile(std::int32_t* w, std::string_view name);
// INCPRO: the start-up profile PROFILE.ZVC of a session without a front end.
void include_startup_profile(std::int32_t* w);

// Where ZEVO.ERR is; empty when it is not found.
std::string find_message_file();

}  // namespace zevo::session
