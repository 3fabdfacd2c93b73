// The source stack between the physical line reader (source_lines.h) and
// the command source (command_source.h): the INCLUDE levels of open command
// files, the pending-entry stack (records kept on the macro reader's
// virtual file, read last in first out; an INCLUDE push parks the
// interrupted line there) and the line builder that SSREDC hands on. With
// no macro defined every line passes whole; else engine/macro rebuilds it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zevo::command {

// SSREDC: the next command line (at most 80 characters) into LINE. Each
// fresh line, a line of in-line data too, advances the command line counter
// once; a line read again after SSBSP does not.
void read_command_line(std::int32_t mode, std::span<char> line, bool& eof);

// SSIN1: an input source starts.
void start_input_source();

// INCPSH: opens a source level for the opened command file UNIT; the caller
// then reads its first command (next_command_line). Returns 0, or 17 when
// five files are already open (nothing changes then).
std::int32_t push_include(std::int32_t* w, std::int32_t unit, bool no_echo);

// INCPOP: closes the current INCLUDE level's file and restores the level
// below; at the outermost level catastrophic error 16.
void pop_include();

// The end of an INCLUDE file met by the line reader: pops the levels that
// are at their end too and hands back, outside interactive mode, the line
// the push parked, in LINE (EOF: the restored level's end-of-file flag).
// Returns the line's text as it was read when it was rebuilt by the macro
// reader, else nothing.
std::string end_include(std::span<char> line, bool& eof);

// The primary source, beneath every INCLUDE file, is read in interactive
// mode (an INCLUDE file itself is read under batch rules).
bool primary_source_interactive();

// SSSDIN: abandons nested sources after a failed command.
void abandon_nested_sources(std::int32_t* w);

// MCQUIT: closes every macro expansion, PRESERVE level and INCLUDE level
// and resets the macro reader. Returns whether any was open.
bool quit_nested_sources(std::int32_t* w);

// The pending-entry stack. A text line of kind 0 read from POS on.
void push_pending_line(std::string_view text, std::int32_t pos);
// Pops the top record above the floor into the macro reader's line, its
// POS and length (a character record into the reader's character); false
// when there is none.
bool pop_pending_entry();

// MCPOPL: makes the next entry current: the top pending record above the
// floor, else a fresh source line (then true). HOLD_INCLUDE_END (the macro
// reader's reads): the end of an INCLUDE file is an end of input until the
// line being built is handed on.
bool take_next_entry(bool& eof, bool hold_include_end);
// MCPLIN: the next entry as one whole line; "END DATA" ends in-line data.
void take_whole_line(bool& eof);

}  // namespace zevo::command
