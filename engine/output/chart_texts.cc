// Chart texts; see chart_texts.h. Each routine makes its variable current
// with DICGET, so the current-variable fields of CMNDIC change.
#include "engine/output/chart_texts.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/blocks/chart_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/kernel/integer_text.h"
#include "zevo/conversion.h"
#include "zevo/dictionary.h"
#include "zevo/messages.h"
#include "zevo/text.h"

namespace zevo::output {
namespace {

// Builds the texts shown in charts: values with their labels, split-file values, variable titles,
// name lists and the weight and time-series notes. Positions are 1-based, buffers belong to the
// caller, and returned lengths leave out trailing blanks. The routines for a variable first call
// make_current and then read CMNDIC and CMADIC, so the order of those steps matters and the last
// variable used stays current. Message texts come from GETTXS and GETTXT, and put cuts what does
// not fit.
constexpr std::int32_t kMissingText = 61217;
constexpr std::int32_t kLongestLabel = 60;
constexpr std::int32_t kNoteLength = 85;

// Returns a count rather than an index, so a text that is empty or all blank gives 0.
std::int32_t significant_length(std::span<const char> text) {
  for (auto n = static_cast<std::int32_t>(text.size()); n > 0; --n) {
    if (text[static_cast<std::size_t>(n - 1)] != ' ') return n;
  }
  return 0;
}

std::string_view significant(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// Copies at most N characters of FROM to TEXT(pos..); returns the count.
std::int32_t put(std::span<char> text, std::int32_t pos, std::string_view from, std::int64_t n) {
  // POS must be at least 1, because only the upper end is checked below.
  std::int32_t copied = 0;
  for (char c : from) {
    // Stops at whichever comes first, N or the end of TEXT: "ABCD" put at position 9 of a
    // 10-character text copies 2 characters. The count tells callers how far to move on.
    if (copied >= n || pos + copied > static_cast<std::int32_t>(text.size())) break;
    text[static_cast<std::size_t>(pos + copied - 1)] = c;
    ++copied;
  }
  return copied;
}

void make_current(std::int32_t var, std::int32_t* w) { DICGET(&var, w); }

// The result views CMADIC.NAME itself, so a caller that goes on to other variables must copy it
// first.
std::string_view current_name() { return significant({CMADIC.NAME, sizeof CMADIC.NAME}); }

// Message NUMBER with ARGS (each padded to the longest), at most MAXLEN.
std::string message(std::int32_t number, std::initializer_list<std::string_view> args, std::int32_t maxlen) {
  // All arguments travel in one string with a common width. "7" and "12" are packed as "7 12" with
  // a width of 2 and a count of 2.
  std::size_t longest = 1;
  for (std::string_view a : args) longest = std::max(longest, a.size());
  std::string packed;
  for (std::string_view a : args) {
    packed += a;
    packed.append(longest - a.size(), ' ');
  }
  // Without arguments GETTXS still gets a buffer of one blank, along with an argument count of 0.
  if (packed.empty()) packed = " ";
  const auto arglen = static_cast<std::int16_t>(longest);
  const auto nargs = static_cast<std::int16_t>(args.size());
  std::string text(static_cast<std::size_t>(maxlen), ' ');
  std::int32_t len = 0;
  GETTXS(&number, packed.data(), static_cast<std::int32_t>(packed.size()), &arglen, &nargs, text.data(),
         maxlen, &maxlen, &len);
  text.resize(static_cast<std::size_t>(std::clamp(len, 0, maxlen)));
  return std::string(significant(text));
}

std::string missing_text(std::int32_t maxlen) {
  // MAXLEN may not be negative, as it is the upper end of the clamp below; callers pass at least
  // 1.
  std::string text(static_cast<std::size_t>(std::max(maxlen, 1)), ' ');
  std::int32_t len = 0, number = kMissingText;
  std::uint8_t found = 0;
  GETTXT(&number, text.data(), static_cast<std::int32_t>(text.size()), &maxlen, &len, &found);
  text.resize(static_cast<std::size_t>(std::clamp(len, 0, maxlen)));
  return text;
}

// The label of VALUE in the current variable's set, at most ROOM characters.
std::string value_label(const double* value, std::int32_t room, std::int32_t* w) {
  // An empty result means "no label" to the callers, which then show the value itself. A label
  // that is entirely blank is trimmed to empty and treated the same way.
  if (CMNDIC.VLSNUM == 0 || room <= 0) return {};
  std::int32_t nvals = 1, width = std::min(room, kLongestLabel);
  std::array<char, kLongestLabel + 8> slot;
  slot.fill(' ');
  VLBLST(&nvals, value, slot.data(), &width, w);
  return std::string(significant({slot.data(), static_cast<std::size_t>(width)}));
}

// The bytes of a string value: at most its width with FULL_STRING, else 8.
std::string_view string_bytes(const double* value, bool full_string, std::size_t value_bytes) {
  // VALUE_BYTES is what the caller really has behind VALUE, so a width of 20 over 16 available
  // bytes reads 16.
  std::size_t n = full_string ? static_cast<std::size_t>(std::max(CMNDIC.WIDTH, 0)) : 8;
  n = std::min(n, value_bytes);
  return {reinterpret_cast<const char*>(value), n};
}

// The value by the current variable's print format in min(ROOM, width).
std::string formatted(double value, std::int32_t room) {
  std::int32_t type = 0, width = 0, decimals = 0;
  DIFDEC(&CMNDIC.PRTFMT, &type, &width, &decimals);
  // A format wider than ROOM is narrowed before the conversion, so the number is converted for the
  // smaller field and not cut afterwards. A width of 0 or less gives an empty text.
  width = std::min(room, width);
  if (width <= 0) return {};
  std::string field(static_cast<std::size_t>(width), ' ');
  std::int32_t ierr = 0;
  OBOCV(&value, &type, &width, &decimals, field.data(), width, &ierr);
  return field;
}

}  // namespace

// Writes "NAME: " followed by the label if LABELS asks for one and it exists, else by the missing
// text, the string or the formatted number. Returns the used length, or 0 if nothing could be
// written; by then TEXT may already be blanked and the current variable changed.
std::int32_t value_text_with_name(std::int32_t var, const double* value, std::span<char> text, bool full_string,
                                  std::size_t value_bytes, std::int32_t* w, bool labels, bool trim) {
  if (var <= 0 || text.empty()) return 0;
  std::fill(text.begin(), text.end(), ' ');
  make_current(var, w);
  const auto maxlen = static_cast<std::int32_t>(text.size());
  const std::string_view name = current_name();
  const auto n = static_cast<std::int32_t>(name.size());
  // The name needs its colon, a blank and at least one character of value: a name of 6 needs 9
  // columns. ROOM is therefore at least 1 further down.
  if (maxlen < n + 3) return 0;
  put(text, 1, name, n);
  put(text, n + 1, ": ", 2);
  std::int32_t len = n + 2;
  const std::int32_t room = maxlen - len;
  std::int32_t appended = 0;
  if (labels) appended = put(text, len + 1, value_label(value, std::min(room, kLongestLabel), w), room);
  if (appended == 0) {
    // Compares the bits, not the numbers. A NaN with other bits is not taken as missing here and
    // goes on to the branches below, unlike in value_text.
    if (std::memcmp(value, &CMNGLB.SYSMIS, sizeof(double)) == 0) {
      appended = put(text, len + 1, missing_text(room), room);
    } else if (CMNDIC.WIDTH > 0) {
      appended = put(text, len + 1, string_bytes(value, full_string, value_bytes), room);
    } else {
      std::string field = formatted(*value, room);
      std::string_view shown = field;
      // If the field is all blank, the search gives npos, and the minimum turns that into removing
      // the whole field.
      if (trim) shown.remove_prefix(std::min(shown.find_first_not_of(' '), shown.size()));
      appended = put(text, len + 1, shown, room);
    }
  }
  // Counts from the start of TEXT, so a blank value also loses the blank after the colon: "REGION:
  // " returns 7.
  return significant_length(text.first(static_cast<std::size_t>(len + appended)));
}

// The counterpart of value_text_with_name without a name: the text starts in column 1, a label is
// tried whenever the variable has any, and leading blanks of a number stay.
std::int32_t value_text(std::int32_t var, const double* value, std::span<char> text, bool full_string,
                        std::size_t value_bytes, std::int32_t* w) {
  if (var <= 0 || text.empty()) return 0;
  std::fill(text.begin(), text.end(), ' ');
  make_current(var, w);
  const auto maxlen = static_cast<std::int32_t>(text.size());
  std::int32_t appended = 0;
  if (CMNDIC.VLSNUM != 0) appended = put(text, 1, value_label(value, std::min(maxlen, kLongestLabel), w), maxlen);
  if (appended == 0) {
    // Compared as numbers: a value that does not compare also shows as missing.
    const bool missing = *value == CMNGLB.SYSMIS || *value != *value;
    if (missing) {
      appended = put(text, 1, missing_text(maxlen), maxlen);
    } else if (CMNDIC.WIDTH > 0) {
      appended = put(text, 1, string_bytes(value, full_string, value_bytes), maxlen);
    } else {
      appended = put(text, 1, formatted(*value, maxlen), maxlen);
    }
  }
  return significant_length(text.first(static_cast<std::size_t>(appended)));
}

// Blanks LINE from START on and fills it with the split variables, separated by "; ". The result
// is the used length of the whole line, including what the caller had put before START.
std::int32_t split_file_text(std::int32_t* w, std::span<char> line, std::int32_t start) {
  const auto length = static_cast<std::int32_t>(line.size());
  if (start < 1) start = 1;
  for (std::int32_t p = start; p <= length; ++p) line[static_cast<std::size_t>(p - 1)] = ' ';
  std::int32_t pos = start;
  // The bound of 8 matches the size of CONTINUATION below.
  const std::int32_t nsplit = std::clamp(CMNGLB.NSPLIT, 0, 8);
  // A string wider than 8 takes a split place for each 8 characters; the
  // places of its continuation entries are shown with it, not as variables.
  std::array<bool, 8> continuation{};
  std::int32_t variables = 0;
  // A separate first pass is needed because the number of real variables must be known before the
  // first value is written. A negative WIDTH marks a continuation place.
  for (std::int32_t k = 0; k < nsplit; ++k) {
    if (CMNGLB.SPLVAR[k] < 1) continue;
    make_current(CMNGLB.SPLVAR[k], w);
    continuation[static_cast<std::size_t>(k)] = CMNDIC.WIDTH < 0;
    if (!continuation[static_cast<std::size_t>(k)]) ++variables;
  }
  // Value labels are used only when a single variable splits the file; with two or more, the
  // values themselves are shown.
  const bool labels = variables == 1;
  bool first = true;
  for (std::int32_t k = 0; k < nsplit && pos <= length; ++k) {
    if (continuation[static_cast<std::size_t>(k)]) continue;
    if (!first) {
      // POS is the next free column. A text of 9 characters from column 5 leaves it at 14, so the
      // semicolon goes there and the next text starts at 16.
      line[static_cast<std::size_t>(pos - 1)] = ';';
      pos += 2;
      if (pos > length) break;
    }
    first = false;
    // A long string value runs on into the next slots of SPLVAL, no further.
    const std::size_t bytes = sizeof CMNGLB.SPLVAL - static_cast<std::size_t>(k) * sizeof(double);
    // The subspan is not empty, since POS was checked against the line length. A text that does
    // not fit is cut by the call, or left out when not even its name fits.
    pos += value_text_with_name(CMNGLB.SPLVAR[k], &CMNGLB.SPLVAL[k],
                                line.subspan(static_cast<std::size_t>(pos - 1)), true, bytes, w, labels, true);
  }
  return significant_length(line);
}

// Returns the label from VRLABG, cut to the buffer, or the variable's name when the label is
// missing or blank.
std::int32_t variable_title(std::int32_t var, std::span<char> text, std::int32_t* w) {
  if (var <= 0 || text.empty()) return 0;
  make_current(var, w);
  std::fill(text.begin(), text.end(), ' ');
  auto maxlen = static_cast<std::int32_t>(text.size());
  std::int32_t len = 0;
  VRLABG(&maxlen, text.data(), maxlen, &len);
  if (len <= 0 || significant_length(text) == 0) {
    // Cleared again so that nothing VRLABG left in the buffer stays behind the shorter name.
    std::fill(text.begin(), text.end(), ' ');
    put(text, 1, std::string_view(CMADIC.NAME, sizeof CMADIC.NAME), maxlen);
  }
  return significant_length(text);
}

// Adds names from POS on with one blank between them. TEXT is not blanked first, and the result
// counts what it already held.
std::int32_t name_list(std::int32_t* w, std::span<const std::int32_t> vars, std::span<char> text,
                       std::int32_t pos) {
  const auto maxlen = static_cast<std::int32_t>(text.size());
  std::int64_t p = pos;
  for (std::int32_t var : vars) {
    make_current(var, w);
    char name[8];
    // Works on a copy, because CHLWRC changes the characters in place and CMADIC.NAME must keep
    // its own.
    std::memcpy(name, CMADIC.NAME, sizeof name);
    const std::int32_t one = 1, eight = 8;
    CHLWRC(name, 8, &one, &eight);
    const std::string_view shown = significant({name, 8});
    const auto n = static_cast<std::int64_t>(shown.size());
    // A name that does not fit whole is skipped and the loop goes on, so a shorter one may still
    // follow. With 8 columns and p = 5, a name of 6 would end at 10 and is left out, while one of
    // 3 ends at 7 and is taken. A position below 1 writes nothing.
    if (p >= 1 && p + n - 1 <= maxlen) {
      put(text, static_cast<std::int32_t>(p), shown, n);
      p += n + 1;
    }
  }
  return significant_length(text);
}

// Adds the note only when a weight variable is set and POS is at least 1. The rest of TEXT is left
// alone, and the result is its used length in either case.
std::int32_t weight_note(std::int32_t* w, std::span<char> text, std::int32_t pos, bool flag) {
  if (CMNGLB.WGTVAR >= 1 && pos >= 1) {
    make_current(CMNGLB.WGTVAR, w);
    const std::string name(current_name());
    // Tries the message chosen by FLAG and then 61216, and keeps the first that fits whole. In a
    // text of 40 with POS 11, a note may have up to 30 characters. If neither fits, nothing is
    // written.
    for (std::int32_t number : {flag ? 61214 : 61215, 61216}) {
      const std::string note = message(number, {name}, kNoteLength);
      if (static_cast<std::int64_t>(pos) + static_cast<std::int64_t>(note.size()) - 1 <=
          static_cast<std::int64_t>(text.size())) {
        put(text, pos, note, static_cast<std::int64_t>(note.size()));
        break;
      }
    }
  }
  return significant_length(text);
}

// Fills TEXT1 with the model line and TEXT2 with a list of notes put together from FLAG, A, B and
// C. Both texts are blanked first, so LEN2 is 0 and TEXT2 blank when no note applies. C is shown
// only along with a positive B.
void time_series_notes(bool flag, std::int32_t a, std::int32_t b, std::int32_t c, std::span<char> text1,
                       std::int32_t& len1, std::span<char> text2, std::int32_t& len2) {
  // Chooses between the two messages of a pair for the notes in TEXT2; the model line does not
  // depend on it.
  const bool alt = static_cast<bool>(CMNXY.ALTMSG);
  std::fill(text1.begin(), text1.end(), ' ');
  // The current model and the stored one the model subcommand reuses
  // (both blanked by the facility's start-up); flags 2 to 4 of
  // MODEL_KEY_FLAG are its three switches.
  const std::string_view current(CMATGT.MODEL_NAME, sizeof CMATGT.MODEL_NAME);
  const std::string_view initial(CMATGT.REQ_MODEL_NAME, sizeof CMATGT.REQ_MODEL_NAME);
  // Element 0 is left out on purpose of this test, so a flag set there alone still gives the short
  // model line.
  const bool any_switch = CMNTGT.MODEL_KEY_FLAG[1] || CMNTGT.MODEL_KEY_FLAG[2] || CMNTGT.MODEL_KEY_FLAG[3];
  const std::string model = any_switch ? message(61203, {current, initial}, kNoteLength)
                                       : message(61202, {current}, kNoteLength);
  len1 = put(text1, 1, model, static_cast<std::int64_t>(model.size()));
  std::fill(text2.begin(), text2.end(), ' ');
  len2 = 0;
  std::string list;
  // Called before a piece is added, so the comma appears between pieces and not in front of the
  // first.
  const auto next_piece = [&list] {
    if (!list.empty()) list += ", ";
  };
  if (flag) {
    next_piece();
    list += message(alt ? 61207 : 61206, {}, kNoteLength);
  }
  if (a > 0) {
    next_piece();
    list += message(alt ? 61209 : 61208, {}, kNoteLength);
    // A count follows its message in parentheses, so A = 2 adds " (2)".
    list += " (";
    list += kernel::IntegerText(a).view();
    list += ")";
  }
  if (b > 0) {
    next_piece();
    list += message(alt ? 61213 : 61212, {}, kNoteLength);
    list += " (";
    // Copied into strings because the IntegerText objects are temporaries, and views of them would
    // not last until the call below.
    const std::string bs(kernel::IntegerText(b).view()), cs(kernel::IntegerText(c).view());
    list += message(alt ? 61211 : 61210, {bs, cs}, kNoteLength);
    list += ")";
  }
  if (list.empty()) return;
  // The list is cut to 72 characters before it goes in as the argument, and the finished note is
  // held to kNoteLength. A long list can therefore end in the middle of a piece.
  const std::string note =
      message(alt ? 61204 : 61205, {std::string_view(list).substr(0, std::min<std::size_t>(list.size(), 72))},
              kNoteLength);
  len2 = put(text2, 1, note, static_cast<std::int64_t>(note.size()));
}

}  // namespace zevo::output
