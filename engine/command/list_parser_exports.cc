// Exported entry points of the keyword, variable and value list parsers
// (zevo/parsing.h): procedure libraries call them by name. Each checks its
// counts, turns the pointers into views and calls list_parsers.h or
// keyword_parsers.h.
#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "engine/command/display_command.h"
#include "engine/command/keyword_parsers.h"
#include "engine/command/list_parsers.h"
#include "engine/kernel/text_utilities.h"
#include "zevo/parsing.h"

namespace {

namespace c = zevo::command;

// A null pointer and a negative count both give 0, so the result can be converted to size_t or
// used as a capacity without turning into a huge length.
std::int32_t at_least_zero(const std::int32_t* n) { return n ? std::max(*n, 0) : 0; }

// A null list gives an empty span whatever count comes with it, so a reader's search through the
// end codes or candidates finds nothing and needs no null test.
std::span<const std::int32_t> codes(const std::int32_t* list, const std::int32_t* n) {
  const std::int32_t count = list ? at_least_zero(n) : 0;
  return {list, static_cast<std::size_t>(count)};
}

// A null pointer or a size of 0 or less gives an empty view. The length comes from the size alone,
// as the caller's text need not end in a zero byte.
std::string_view text_view(const char* text, std::int32_t size) {
  return text && size > 0 ? std::string_view(text, static_cast<std::size_t>(size)) : std::string_view();
}

// The caller's keyword list: at most as many entries as its text holds.
c::KeywordList keyword_list(const char* entries, std::int32_t size, const std::int32_t* n) {
  // An entry takes 8 characters and the division drops a partial one: 20 characters hold 2
  // entries, so a count of 5 is cut to 2 and a count of 1 stays 1.
  const std::int32_t room = entries ? std::max(size, 0) / 8 : 0;
  return {entries, std::min(at_least_zero(n), room)};
}

// A null pointer means that the caller does not want the flag. Otherwise it is written on success
// too, so an old 1 does not survive a good call.
void set_logical(std::uint8_t* out, bool value) {
  if (out) *out = value ? 1 : 0;
}

// A null flag reads as false, and every nonzero byte counts as true, not just 1.
bool logical(const std::uint8_t* in) { return in && *in != 0; }

// Null STREAM and LIVE pointers give stream 0 and the stored-stream path. LIST_MODE matters only
// for live input; PRVALT and UTRNGE pass the caller's flag, and the other entry points here keep
// the default of true.
c::TokenSource source(std::int32_t* w, const std::int32_t* stream, const std::uint8_t* live,
                      bool list_mode = true) {
  return {w, stream ? *stream : 0, logical(live), list_mode};
}

// The target is blanked over its whole size before the root goes in, and no zero byte is added. A
// size of 12 gives the 8 characters and 4 blanks; a size of 5 keeps the first 5 characters.
void copy_text(const std::array<char, 8>& from, char* to, std::int32_t size) {
  if (to && size > 0) {
    std::memset(to, ' ', static_cast<std::size_t>(size));
    std::memcpy(to, from.data(), std::min<std::size_t>(8, static_cast<std::size_t>(size)));
  }
}

}  // namespace

extern "C" {

// PRKWLT and PRKWPW differ only in the last argument of index_keywords. STREAM, BASE and LEVEL are
// read without a null test, so the caller has to supply them; N may be null and then gives an
// empty keyword list.
ZEVO_API void PRKWLT(int32_t* w, int32_t* stream, int32_t* base, int32_t* level, int32_t* n,
                     const char* keywords, int32_t keywords_size, int32_t* positions) {
  c::index_keywords(w, *stream, *base, *level, keyword_list(keywords, keywords_size, n), positions, true);
}

ZEVO_API void PRKWPW(int32_t* w, int32_t* stream, int32_t* base, int32_t* level, int32_t* n,
                     const char* keywords, int32_t keywords_size, int32_t* positions) {
  c::index_keywords(w, *stream, *base, *level, keyword_list(keywords, keywords_size, n), positions, false);
}

// KEYWORD and RESULT are set on every call and must not be null, while LIST_ERROR may be.
ZEVO_API void PRKYVR(int32_t* w, int32_t* stream, uint8_t* live, int32_t* highest_kind,
                     const int32_t* end_codes, int32_t* end_count, int32_t* vars, int32_t* capacity,
                     int32_t* count, uint8_t* list_error, const char* keywords, int32_t keywords_size,
                     int32_t* n, int32_t* default_keyword, int32_t* keyword, int32_t* result,
                     int32_t* stray_message) {
  // The initializers go by position, so their order has to follow the fields of KeywordOrList.
  // Without VARS the capacity is 0, whatever the caller says.
  const c::KeywordOrList args{*highest_kind, codes(end_codes, end_count), vars,
                              vars ? at_least_zero(capacity) : 0, count,
                              keyword_list(keywords, keywords_size, n), *default_keyword, *stray_message};
  const c::KeywordOrListResult out = c::read_keyword_or_list(source(w, stream, live), args);
  *keyword = out.keyword;
  *result = out.result;
  set_logical(list_error, out.list_error);
}

// Only the keyword list is bounded by its text size. The other tables go on as bare pointers, and
// the size of VALUE_KEYWORDS is dropped, so read_subcommands learns no length for them here.
ZEVO_API void PRSBOP(int32_t* w, int32_t* stream, int32_t* n, int32_t* stop_keyword, int32_t* base,
                     int32_t* level, int32_t* stray_offset, const char* keywords, int32_t keywords_size,
                     const int32_t* allowed, int32_t* counts, const int32_t* number_allowed, double* numbers,
                     const int32_t* all_allowed, const int32_t* value_counts, const int32_t* default_counts,
                     const int32_t* no_value_offsets, const int32_t* bad_value_offsets,
                     const int32_t* repeat_offsets, const int32_t* several_offsets,
                     const char* value_keywords, int32_t /*value_keywords_size*/, int32_t* value_flags) {
  // These initializers go by position as well. Several neighbours have the same pointer type, so
  // two of them swapped would still compile.
  const c::SubcommandTable t{keyword_list(keywords, keywords_size, n),
                             *base, *level, *stray_offset, allowed, counts, number_allowed, numbers,
                             all_allowed, value_counts, default_counts, no_value_offsets,
                             bad_value_offsets, repeat_offsets, several_offsets, value_keywords,
                             value_flags};
  *stop_keyword = c::read_subcommands(w, *stream, t);
}

// Each list is bounded by its own text size and count. Options come before statistics both here
// and in the call, and as the two have the same type a swap would go unnoticed by the compiler.
ZEVO_API void STATOP(const char* options, int32_t options_size, int32_t* option_count,
                     const char* statistics, int32_t statistics_size, int32_t* statistic_count,
                     int32_t* w) {
  c::read_options_and_statistics(w, keyword_list(options, options_size, option_count),
                                 keyword_list(statistics, statistics_size, statistic_count));
}

// COUNT is read as well as written: the reader appends. With COUNT 3 on entry the first variable
// goes to vars[3] and COUNT becomes 4, so a caller starting a new list sets it to 0 first.
ZEVO_API void PRVRLT(int32_t* w, int32_t* stream, uint8_t* live, int32_t* mode, const int32_t* end_codes,
                     int32_t* end_count, int32_t* vars, int32_t* capacity, int32_t* count, uint8_t* error) {
  // A null VARS gives room for nothing, so the reader counts but does not write through the
  // pointer.
  const std::int32_t room = vars ? at_least_zero(capacity) : 0;
  const c::ListOutcome out =
      c::read_variable_list(source(w, stream, live), *mode, codes(end_codes, end_count), vars, room, *count);
  set_logical(error, out.error);
}

// HANDLE and COUNT are outputs only, unlike PRVRLT's COUNT. Both are set on every call, to 0 after
// an error, so an earlier handle left in the variable is overwritten.
ZEVO_API void PRUVL(int32_t* w, int32_t* stream, uint8_t* live, int32_t* mode, const int32_t* end_codes,
                    int32_t* end_count, int32_t* handle, int32_t* count, uint8_t* error) {
  const c::OwnedList out =
      c::read_owned_variable_list(source(w, stream, live), *mode, codes(end_codes, end_count));
  *handle = out.handle;
  *count = out.count;
  set_logical(error, out.error);
}

ZEVO_API void PRVRL2(int32_t* w, int32_t* stream, uint8_t* live, const int32_t* end_codes,
                     int32_t* end_count, const int32_t* candidates, int32_t* candidate_count,
                     int32_t* /*unused*/, int32_t* positions, int32_t* capacity, int32_t* count,
                     uint8_t* error) {
  // As in PRVRLT, a null vector has no room, and COUNT is continued from its value on entry.
  const std::int32_t room = positions ? at_least_zero(capacity) : 0;
  const c::ListOutcome out =
      c::read_candidate_list(source(w, stream, live), codes(end_codes, end_count),
                             codes(candidates, candidate_count), positions, room, *count);
  set_logical(error, out.error);
}

ZEVO_API void PRUVL2(int32_t* w, int32_t* stream, uint8_t* live, const int32_t* end_codes,
                     int32_t* end_count, const int32_t* candidates, int32_t* candidate_count,
                     int32_t* /*unused*/, int32_t* handle, int32_t* count, uint8_t* error) {
  const c::OwnedList out = c::read_owned_candidate_list(
      source(w, stream, live), codes(end_codes, end_count), codes(candidates, candidate_count));
  *handle = out.handle;
  *count = out.count;
  set_logical(error, out.error);
}

ZEVO_API void PRVALT(int32_t* w, int32_t* stream, uint8_t* live, uint8_t* list_mode,
                     const int32_t* end_codes, int32_t* end_count, double* values, int32_t* capacity,
                     int32_t* count, uint8_t* error) {
  // Here a negative capacity means count only, so a null VALUES must not end up with 0, which
  // would report each number as too many. With VALUES null, 10 becomes -1 and -5 stays -5.
  const std::int32_t room = values ? *capacity : std::min(*capacity, -1);
  const c::ListOutcome out = c::read_value_list(source(w, stream, live, logical(list_mode)),
                                                codes(end_codes, end_count), values, room, *count);
  set_logical(error, out.error);
}

ZEVO_API void UTRNGE(int32_t* w, int32_t* stream, uint8_t* live, uint8_t* list_mode, double* low,
                     double* high, int32_t* result) {
  // LOW and HIGH are stored even when RESULT is not 0; they then hold what was read before the
  // reader stopped, or 0.
  const c::ValueRange out = c::read_value_range(source(w, stream, live, logical(list_mode)));
  *low = out.low;
  *high = out.high;
  *result = out.result;
}

ZEVO_API void SPLIT(const char* name, int32_t name_size, char* root, int32_t root_size, int32_t* number,
                    int32_t* numpos, int32_t* digits) {
  const zevo::kernel::SplitName out = zevo::kernel::split_name(text_view(name, name_size));
  copy_text(out.root, root, root_size);
  *number = out.number;
  *numpos = out.numpos;
  *digits = out.digits;
}

ZEVO_API void TOCHCK(uint8_t* variant, const char* first, int32_t first_size, const char* second,
                     int32_t second_size, int32_t* result, char* root, int32_t root_size, int32_t* n1,
                     int32_t* n2, int32_t* numpos, int32_t* digits) {
  const c::NameRange out =
      c::check_name_range(logical(variant), text_view(first, first_size), text_view(second, second_size));
  *result = out.result;
  // After an error only RESULT has been written. ROOT, N1, N2, NUMPOS and DIGITS keep the caller's
  // values.
  if (out.result != 0) return;
  copy_text(out.root, root, root_size);
  *n1 = out.first;
  *n2 = out.second;
  *numpos = out.numpos;
  *digits = out.digits;
}

ZEVO_API void CCDIUT(const char* text, int32_t text_size, int32_t* advance) {
  zevo::command::write_display_line(text_view(text, text_size), *advance);
}

}  // extern "C"
