// Physical source lines: the one place where lines enter the command source
// (from the front end while it drives the session, else from the command
// file), with their traces: the prompt, the echo in the listing and the copy
// in the journal. The source stack (source_stack.h) calls read_source_line.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zevo::command {

// Reading modes: what the line is wanted for.
enum ReadingMode : std::int32_t {
  kNewCommand = 1,
  kContinuation = 2,
  kInlineData = 3,
  kHelpInput = 4,
  kProcedureText = 5,
};

// Echo kinds of an interactive line.
enum EchoKind : std::int32_t {
  kNeverEchoed = 0,   // continuation of an underscore command
  kAlwaysEchoed = 1,
  kCommandLine = 2,   // echoed unless it begins with "_"
};

// The end of an INCLUDE file met while a line is read: the level below
// resumes, and the line it had read ahead is returned as read. The include
// stack (source_stack.cc), above the line reader, sets it when the engine
// is loaded.
using IncludeEnd = std::string (*)(std::span<char> line, bool& eof);
IncludeEnd& include_end();

// The prompt of reading MODE 1..9 (empty outside that range).
std::string_view prompt_of(std::int32_t mode);

// SSGETL: reads one line into LINE (blank-padded to its size); EOF at the
// end of the input. The end of an INCLUDE file resumes the level below at
// once, or, with HOLD_INCLUDE_END, is handed on as an end (CMNMCS.INCEND)
// and ends the level at the next read.
void read_source_line(std::int32_t mode, std::span<char> line, bool& eof, bool hold_include_end = false);

// FCGMVP: reads a line from UNIT; from the front end it shows PROMPT first
// and consumes "_ECHO" lines. LINE receives up to 255 characters.
void read_prompted_line(std::int32_t unit, std::span<char> line, bool& eof,
                        std::string_view prompt, std::int32_t echo_kind);

// SSJLIN: the journal copy of an input line.
void journal_input_line(std::int32_t mode, std::string_view line, std::int32_t echo_kind);

// SSJWRT: one journal line, with a leading ">" when MARKED.
void write_journal_line(std::string_view text, bool marked);

// PRCARD: the pending raw line's echo, then the current command line in the
// macro-print layout once.
void echo_command_line();

// SSECHO: the echo of a raw batch line.
void echo_raw_line(std::string_view text);

// The batch echo's prefix for listing line LINE: its counter in columns 1
// to 4, from a page width of 89 the control-structure depth in columns 6
// and 7, from 98 with sequence-numbered input the 8-character source TAG in
// columns 9 to 16. The caller adds the prefix's last column.
std::string batch_echo_prefix(std::int32_t line, std::string_view tag);

// The line the macro reader read ahead (CMNMCS.RAWAHD) takes its turn: the
// pending raw line is echoed and the line read ahead waits in its place.
// Called when the command source reads that line, or when the line being
// built goes on in it.
void commit_read_ahead();

// The pending raw line is dropped without its echo (an INCLUDE parks the
// line it read ahead); that the line was cut is still reported.
void drop_raw_line();

// The context line of a warning about a line cut to its first KEPT
// columns: ">Text after column KEPT: '...'", with "Line: N" in front when
// LINE is above 0; then an empty line. TEXT is the whole line as read.
void write_cut_line_context(std::int32_t line, std::string_view text, std::int32_t kept);

}  // namespace zevo::command
