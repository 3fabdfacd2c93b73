// Exported entry points of the command input family (zevo/parsing.h): they
// turn the pointer arguments into views and call the command source, the
// line reader, the tokenizer and the token streams of this folder.
#include <array>
#include <algorithm>
#include <span>
#include <string_view>

#include "engine/command/settings.h"
#include "engine/command/command_source.h"
#include "engine/command/preserved_settings.h"
#include "engine/command/raw_text.h"
#include "engine/command/source_lines.h"
#include "engine/command/source_stack.h"
#include "engine/command/token_streams.h"
#include "engine/command/tokenizer.h"
#include "zevo/parsing.h"
#include "engine/kernel/error_report.h"
#include "zevo/workspace.h"

namespace {

namespace c = zevo::command;

// Adapts a C interface that passes most arguments by pointer to the C++ functions of
// zevo::command. Integers are dereferenced on the way in, flag bytes count as true when nonzero,
// and flags go back as exactly 1 or 0. Tokens are not returned here: the readers leave them in the
// shared blocks CMNSYM and CMASYM, where the next read replaces them, so a caller must use or copy
// a token before calling again. Sizes of zero or less become empty spans or views rather than huge
// unsigned lengths.
std::span<char> text_span(char* text, std::int32_t size) {
  return {text, static_cast<std::size_t>(std::max<std::int32_t>(size, 0))};
}

// A null pointer gives an empty view whatever the size says, so optional text such as a prompt or
// a stop list may be left out.
std::string_view text_view(const char* text, std::int32_t size) {
  return size > 0 && text ? std::string_view(text, static_cast<std::size_t>(size))
                          : std::string_view();
}

// Callers that do not want the flag may pass null.
void set_logical(std::uint8_t* out, bool value) {
  if (out) *out = value ? 1 : 0;
}

}  // namespace

extern "C" {

ZEVO_API void SSINIT(void) { c::start_command_source(); }
ZEVO_API void SSCONC(int32_t* /*w*/) { c::next_command_line(); }
ZEVO_API void SSKIPC(int32_t* /*w*/) { c::skip_command(); }
ZEVO_API void SSIN1(void) { c::start_input_source(); }
ZEVO_API void SSBSP(void) { c::read_line_again(); }

ZEVO_API void SSREDC(int32_t* mode, char* line, int32_t line_size, uint8_t* eof, int32_t* /*w*/) {
  bool at_end = false;
  c::read_command_line(*mode, text_span(line, line_size), at_end);
  set_logical(eof, at_end);
}

// After a successful push the reader moves to the next command line before returning. A nonzero
// code skips that step and goes back through err when err is given.
ZEVO_API void INCPSH(int32_t* w, int32_t* unit, uint8_t* noecho, int32_t* err) {
  const std::int32_t rc = c::push_include(w, *unit, noecho && *noecho != 0);
  if (rc == 0) c::next_command_line();
  if (err) *err = rc;
}

ZEVO_API void INCPOP(void) { c::pop_include(); }

ZEVO_API void SSSDIN(int32_t* w) { c::abandon_nested_sources(w); }

ZEVO_API void MCQUIT(int32_t* w, uint8_t* any) { set_logical(any, c::quit_nested_sources(w)); }

ZEVO_API void FCGMVP(int32_t* unit, char* line, int32_t line_size, uint8_t* eof,
                     const char* prompt, int32_t prompt_size, int32_t* echo_kind) {
  bool at_end = false;
  c::read_prompted_line(*unit, text_span(line, line_size), at_end, text_view(prompt, prompt_size),
                        *echo_kind);
  set_logical(eof, at_end);
}

ZEVO_API void SSJWRT(const char* text, int32_t text_size, uint8_t* mark) {
  c::write_journal_line(text_view(text, text_size), *mark != 0);
}

ZEVO_API void PRCARD(void) { c::echo_command_line(); }

ZEVO_API void SSNXT2(uint8_t* listmode, int32_t* /*w*/) { c::next_token(*listmode != 0); }
ZEVO_API void SSNXT3(uint8_t* listmode, int32_t* /*w*/) { c::next_token(*listmode != 0); }

// A nonzero live takes the token from the command source, in list mode; otherwise it comes from
// stream s.
ZEVO_API void SSNXT0(int32_t* w, int32_t* s, uint8_t* live) {
  if (*live) {
    c::next_token(true);
  } else {
    c::read_stream_token(w, *s);
  }
}

// err is written only for a nonzero code, so the caller must clear it before the call.
ZEVO_API void SSTCHR(int32_t* err) {
  if (std::int32_t e = c::append_token_character()) *err = e;
}

// save_settings returns true on success, so its result is inverted: failed becomes 1 when all
// levels are in use and nothing was saved.
ZEVO_API void MCSSET(int32_t* /*w*/, uint8_t* failed) { set_logical(failed, !c::save_settings()); }
ZEVO_API void MCRSET(int32_t* /*w*/) { c::restore_saved_settings(); }

// A null nstops means no stop characters, and the token then runs to the end of the line. Trailing
// blanks stay in its length.
ZEVO_API void SSUPTC(const char* stops, int32_t* nstops, int32_t* /*w*/) {
  c::read_raw_token(text_view(stops, nstops ? *nstops : 0), false);
}

// The stop characters arrive packed in integer words, but nstops counts characters, not words.
// Unlike SSUPTC, trailing blanks are dropped from the length.
ZEVO_API void SSUPTN(int32_t* /*w*/, const int32_t* stops, int32_t* nstops) {
  c::read_raw_token(text_view(reinterpret_cast<const char*>(stops), nstops ? *nstops : 0), true);
}

ZEVO_API int32_t SSLABL(const char* stops, int32_t* nstops, int32_t* len, int32_t* /*w*/) {
  const std::int32_t length = c::read_label(text_view(stops, nstops ? *nstops : 0));
  if (len) *len = length;
  return length;
}

ZEVO_API void SSLINE(int32_t* /*w*/) { c::read_whole_line(); }
ZEVO_API int32_t SSRLIN(void) { return c::read_rest_of_line(); }

// The size comes by pointer here and by value in SSREDC; len is only read, so it does not report
// how much was filled.
ZEVO_API void SSREAD(int32_t* mode, char* line, int32_t* len, uint8_t* eof, int32_t* /*w*/) {
  bool at_end = false;
  c::read_command_line(*mode, text_span(line, *len), at_end);
  set_logical(eof, at_end);
}

// len counts bytes although line is an array of words: 80 fills 20 words.
ZEVO_API void SSREDN(int32_t* mode, int32_t* line, int32_t* len, uint8_t* eof, int32_t* /*w*/) {
  bool at_end = false;
  c::read_command_line(*mode, text_span(reinterpret_cast<char*>(line), *len), at_end);
  set_logical(eof, at_end);
}

ZEVO_API void SSCON2(int32_t* /*w*/, int32_t* file) { c::copy_user_text(*file); }

ZEVO_API void SSTART(int32_t* w, int32_t* s, uint8_t* fail) {
  set_logical(fail, c::start_stream(w, *s));
}
ZEVO_API void SSPUTS(int32_t* w, int32_t* s, uint8_t* fail) {
  set_logical(fail, c::put_token(w, *s));
}
ZEVO_API void SSENDS(int32_t* w, int32_t* s) { c::end_stream(w, *s); }
ZEVO_API void SSNXT1(int32_t* w, int32_t* s) { c::read_stream_token(w, *s); }
ZEVO_API void SSDIRS(int32_t* w, int32_t* s, int32_t* p) { c::fetch_stream_token(w, *s, *p); }
ZEVO_API void SSETPT(int32_t* w, int32_t* s, int32_t* p) { c::set_stream_position(w, *s, *p); }
ZEVO_API int32_t SSIZE(int32_t* w, int32_t* s) { return c::stream_size(w, *s); }
ZEVO_API void SSREPL(int32_t* w, int32_t* s) { c::replace_stream_token(w, *s); }
ZEVO_API void SSDELS(int32_t* w, int32_t* s) { c::delete_stream(w, *s); }

ZEVO_API void SSTACK(int32_t* w, int32_t* s, uint8_t* listmode, uint8_t* fail) {
  set_logical(fail, c::stack_command(w, *s, *listmode != 0));
}

// Returns 1 when the command was stacked, the reverse of the fail flag of SSTACK. On failure it
// reports error 6 at the caller's level, calls SHOMEM and returns 0.
ZEVO_API uint8_t QSTACK(int32_t* w, int32_t* s, uint8_t* listmode, int32_t* level) {
  if (!c::stack_command(w, *s, *listmode != 0)) return 1;
  std::int32_t number = 6, kind = 1;
  ERROR(&number, &kind, level);
  SHOMEM(w);
  return 0;
}

ZEVO_API void CFSPRS(int32_t* record, const int32_t* len, const char* text, int32_t* err) {
  const std::size_t n = len && *len > 0 && text ? static_cast<std::size_t>(*len) : 0;
  // Parsing goes into a local array, so the caller's five words keep their old contents when the
  // format is rejected.
  std::array<int32_t, 5> parsed{};
  const int32_t rc = zevo::command::parse_currency_format(std::string_view(text ? text : "", n), parsed);
  if (rc == 0 && record) std::copy(parsed.begin(), parsed.end(), record);
  if (err) *err = rc;
}

}  // extern "C"
