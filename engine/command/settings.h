// The run settings: SET (and _SET) changes them, SHOW reports them, and the
// setting notices tell an attached front end about changes. The settings are
// fields of the named blocks (kernel_blocks.h, command_blocks.h,
// chart_blocks.h ...); this file holds the operations over them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zevo::command {

// ---- SET ------------------------------------------------------------------

// SETCTL: runs the rest of one SET or _SET command from the live command.
// W: the workspace. Every problem is reported by number and the command
// goes on with the next keyword.
void run_set_command(std::int32_t* w);

// CFSPRS: parses TEXT as a custom currency format specification (negative
// prefix, prefix, suffix and negative suffix, separated by three commas or
// three periods) into RECORD: the separator pair (the separator used, the
// other one of comma and period, two blanks) and the four part lengths.
// Returns 0, 24 (not exactly three separators) or 23 (more than 16
// characters); RECORD is written only for 0.
std::int32_t parse_currency_format(std::string_view text, std::span<std::int32_t, 5> record);

// The custom currency formats CCA .. CCE (K = 1 .. 5) at session start:
// "-,,,", a minus sign before negative values.
void start_currency_formats();
// The installation record's specification of format K, LENGTH characters
// of TEXT (16 characters at most): parsed into the block when CFSPRS
// accepts it, and sent to the front end either way.
void install_currency_format(std::int32_t k, std::string_view text, std::int32_t length);
// The specification of format K as SHOW and the notices give it: the first
// (sum of its four part lengths + 3) characters of its stored text.
std::string_view currency_specification(std::int32_t k);

// ---- Setting notices ----------------------------------------------------------

// SETNTF: format K's specification (at most 16 characters are sent,
// whatever LENGTH says) as IPCT_CURRENCY.
void send_currency_notice(std::int32_t k, std::string_view text);
// SETPRF: offers KEY = VALUE of setting KIND (1 a SET option, 2, 3 the
// journal file) to the front end; when it accepts, sends the key as
// IPCT_SETTING. Returns 1 when nothing was sent, else IPCPUT's result.
std::int32_t offer_setting(std::int32_t kind, std::string_view key, std::string_view value);
// SETSND: notice CODE of a SET option, while the front end is attached and
// SET _PFILE is on.
void send_setting_notice(std::int32_t code);
// SETUTX: the route text of an OutputRoute: OFF, TERMINAL, LISTING or ON.
std::string_view route_text(std::int32_t route);
// SETHEX: X'..' with two upper-case hexadecimal digits per byte.
std::string hex_literal(std::string_view bytes);
// SETQUO: TEXT between apostrophes, each apostrophe in it doubled.
std::string quoted(std::string_view text);

// ---- Shared by SET and SHOW ----------------------------------------------

// Keywords and value words match on their first three characters: those of
// WORD, blank-padded, equal those of ENTRY.
bool same_first_three(std::string_view word, std::string_view entry);
// VALUE in its fewest digits, '-' before a negative value (ENCODL).
std::string minimal_digits(std::int32_t value);

// ---- SHOW -----------------------------------------------------------------

// SHOCTL: runs the rest of one SHOW command. W: the workspace.
void run_show_command(std::int32_t* w);

// Route words of SHOW by the absolute value of an OutputRoute.
std::string_view route_word(std::int32_t route);

}  // namespace zevo::command
