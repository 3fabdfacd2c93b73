// Chart objects; see chart_objects.h. Their entries are in the chart-info
// table (chart_table.h).
#include "engine/output/chart_objects.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "engine/blocks/chart_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/integer_text.h"
#include "engine/kernel/listing_display.h"
#include "engine/memory/workspace.h"
#include "engine/output/chart_file.h"
#include "engine/output/chart_texts.h"
#include "engine/output/output_lines.h"
#include "zevo/text.h"
#include "zevo/workspace.h"

namespace zevo::output {
namespace {

using memory::Cells;

// Writes chart objects as element records into the open chart file and keeps a matching entry for
// them in the chart-info table. An object runs from new_object, which takes an id and an entry,
// through write_title_line to end_object, where check_object compares the entry's counts with
// entry_limits and calls give_up_object when one is too high. Word 2 of the entry carries the
// outcome: 1 for an object ended within its limits, a reason of -2 or below for one given up. The
// later queries and printed lines read that entry, so they depend on the object having been
// registered. The shared state is in CMNXY and CMNHIR, and most routines do nothing while
// CMNXY.FILEON is off.
constexpr std::int32_t kTitleLine = 80;
constexpr std::int32_t kTitleWord = 21;   // words 21-40 hold the title line
// Word 12 of the entry holds the used length of the title line; words 21-40 give 20 words of 4
// bytes, which is exactly the 80 characters of kTitleLine.
constexpr std::int32_t kTitleLength = 12;

// Limit rows: profile, kind, word-5 value, entry word, limit, mode. A 0 in
// the first three columns matches anything; mode 2 or less is not checked.
constexpr std::array<std::array<std::int32_t, 6>, 5> kLimitRows = {{
    {1, 0, 0, 6, 8, 3},
    {1, 1, 0, 6, 1, 3},
    {1, 0, 0, 19, 60, 3},
    {1, 1, 0, 19, 12, 3},
    {1, 4, 0, 19, 240, 3},
}};


// The view points straight into the workspace and has the full 80 characters with trailing blanks,
// so callers cut it themselves. It must not be kept across a call that could move or free the
// table.
std::string_view stored_title(std::int32_t* w, std::int32_t base) {
  const auto* bytes = reinterpret_cast<const char*>(Cells(w).address(base + kTitleWord));
  return {bytes, static_cast<std::size_t>(kTitleLine)};
}

std::string_view significant(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

// The lower bound of 1 keeps a zero or negative page width out of the length arithmetic of the
// callers.
std::int32_t page_width() { return std::clamp(CMNGLB.PAGWID, 1, 255); }

}  // namespace

// A limit of 0 gives an empty text, while a negative one switches the cut off. The piece only
// views the caller's characters, which must outlive the write.
Piece Piece::text_of(std::string_view t, std::int32_t limit) {
  t = significant(t);
  if (limit >= 0 && t.size() > static_cast<std::size_t>(limit)) t = t.substr(0, static_cast<std::size_t>(limit));
  return {kText, 0, 0.0, t, {}, {}};
}

// Works in two passes, because the header carries the payload length and goes out before the
// payload. An integer counts 4 bytes, a real 8 and a text its size plus 1, so the integer 7 with
// the text "ABC" announces 4 + 4 = 8 bytes. Both switches must agree on every kind of piece.
void write_element(std::int32_t code, std::int32_t id, std::initializer_list<Piece> pieces) {
  if (!CMNXY.ELEMON) return;
  std::int64_t len = 0;
  for (const Piece& p : pieces) {
    switch (p.kind) {
      case Piece::kInt: len += 4; break;
      case Piece::kReal: len += 8; break;
      case Piece::kText: len += static_cast<std::int64_t>(p.text.size()) + 1; break;
      case Piece::kInts: len += 4 * static_cast<std::int64_t>(p.ints.size()); break;
      case Piece::kReals: len += 8 * static_cast<std::int64_t>(p.reals.size()); break;
    }
  }
  // The header takes a 32-bit length, so a longer payload is dropped whole, before CURID changes
  // or anything is written.
  if (len > INT_MAX) return;
  CMNXY.CURID = id;
  write_element_header(code, id, static_cast<std::int32_t>(len));
  for (const Piece& p : pieces) {
    switch (p.kind) {
      case Piece::kInt: write_chart_int32(p.i); break;
      case Piece::kReal: write_chart_real(p.r); break;
      case Piece::kText: write_chart_text(p.text); break;
      case Piece::kInts:
        for (std::int32_t v : p.ints) write_chart_int32(v);
        break;
      case Piece::kReals:
        for (double v : p.reals) write_chart_real(v);
        break;
    }
  }
}

// K counts from 0 and is raised even when no row is left, so a caller's loop ends on the false
// result. With HIGHRS off K stays as it was.
bool read_limit_row(std::array<std::int32_t, 6>& row, std::int32_t& k) {
  row.fill(0);
  if (!CMNHIR.HIGHRS) return false;
  const bool valid = k >= 0 && k < static_cast<std::int32_t>(kLimitRows.size());
  // Stops at INT_MAX instead of overflowing. VALID was worked out from the old K, which is why the
  // row is fetched with k - 1.
  if (k < INT_MAX) ++k;
  if (!valid) return false;
  row = kLimitRows[static_cast<std::size_t>(k - 1)];
  return true;
}

// Fills general limits first and then lets matching rows replace them, the later row winning. With
// HDRW3 = 1 and kind 4, word 19 first gets 60 and then 240; with HDRW3 = 2 no row matches and the
// general limits stay. Array index j - 1 stands for entry word j.
EntryLimits entry_limits(std::int32_t kind, std::int32_t v5, std::int32_t state3) {
  EntryLimits e;
  if (!CMNXY.FILEON) return e;
  for (std::int32_t j = 1; j <= 20; ++j) {
    const bool points = j == 9 || j == 10 || j == 13 || j == 14 || j == 19 || j == 20;
    e.limit[j - 1] = points ? CMNMCH.PNTMAX : CMNMCH.CNTMAX;
  }
  // Words 1 to 3 hold the id and the two state words, not counts, so they are exempt from the
  // comparison.
  e.unchecked[0] = e.unchecked[1] = e.unchecked[2] = true;
  std::array<std::int32_t, 6> row;
  for (std::int32_t k = 0; read_limit_row(row, k);) {
    const auto matches = [](std::int32_t column, std::int32_t value) { return column == 0 || column == value; };
    if (!matches(row[0], CMNHIR.HDRW3) || !matches(row[1], kind) || !matches(row[2], v5)) continue;
    const std::int32_t j = row[3];
    if (j < 1 || j > 20) continue;
    e.limit[j - 1] = row[4];
    e.mode[j - 1] = row[5];
    e.unchecked[j - 1] = row[5] <= 2;
  }
  // While word 3 is not yet positive, word 9 is measured by the limit of word 19 and word 11 by
  // that of word 18. This comes after the rows so that replaced limits are carried over too.
  if (state3 <= 0) {
    e.limit[8] = e.limit[18];
    e.limit[10] = e.limit[17];
    e.unchecked[8] = e.unchecked[18];
    e.unchecked[10] = e.unchecked[17];
  }
  return e;
}

// Returns the object's state, or -1 when there is no file, no entry or an id outside FIRST..LAST.
// An object already given up keeps its reason and is not checked again, so repeated calls do not
// repeat the message.
std::int32_t check_object(std::int32_t id, std::int32_t* w) {
  if (!CMNXY.FILEON || id < CMNXY.FIRST || id > CMNXY.LAST) return -1;
  const std::int32_t base = entry_base(id, w);
  if (base == 0) return -1;
  if (word(w, base, 2) <= -2) return word(w, base, 2);
  const EntryLimits e = entry_limits(word(w, base, 4), word(w, base, 5), word(w, base, 3));
  std::int32_t reason = 0;
  for (std::int32_t j = 1; j <= 20; ++j) {
    // The loop does not stop at the first excess, so the highest word decides: with words 6 and 19
    // both too large the reason is -19.
    if (!e.unchecked[j - 1] && word(w, base, j) > e.limit[j - 1]) reason = -j;
  }
  // Must come before give_up_object, which replaces word 2 by the reason; in the other order the
  // reason would be lost.
  set_word(w, base, 2, word(w, base, 3));
  if (reason != 0) give_up_object(id, reason, true, w);
  return word(w, base, 2);
}

// Returns 0 without a file. Once the ids are used up, LAST stays put and the caller gets LAST + 1,
// an id without an entry; OVFMSG holds the error message to one. Registration comes before
// set_entry_word, which finds the entry by its id.
std::int32_t new_object(std::int32_t a, std::int32_t b, std::int32_t kind, std::int32_t flag,
                        std::int32_t* w) {
  if (!CMNXY.FILEON) return 0;
  std::int32_t id = 0;
  if (CMNXY.LAST >= kMaxObjectId) {
    if (!CMNXY.OVFMSG) kernel::report_error(19191, 1, CMNXY.OVFLVL);
    CMNXY.OVFMSG.set(true);
    id = CMNXY.CURID = CMNXY.LAST + 1;
  } else {
    ++CMNXY.LAST;
    ++CMNHIR.COUNT;
    id = CMNXY.CURID = CMNXY.LAST;
  }
  write_element(10, id, {});
  // An id beyond 999 writes nothing, so it takes no entry either.
  if (id <= kMaxObjectId) register_object(id, w);
  write_element(520, id, {Piece::real(CMNGLB.SYSMIS)});
  write_element(450, id, {Piece::of(a)});
  write_element(420, id, {Piece::of(b)});
  write_element(20, id, {Piece::of(kind)});
  set_entry_word(id, 4, kind, w);
  write_element(340, id, {Piece::of(flag)});
  return id;
}

// Word 3 is set to 1 before the check because check_object copies it to word 2. That makes 1 the
// result of an object within its limits, and only such an object sets HASOBJ.
std::int32_t end_object(std::int32_t id, std::int32_t* w) {
  if (!CMNXY.FILEON) return -1;
  CMNXY.CURID = id;
  write_element(190, id, {});
  set_entry_word(id, 3, 1, w);
  const std::int32_t state = check_object(id, w);
  if (state == 1) CMNXY.HASOBJ.set(true);
  return state;
}

void print_not_produced(std::int32_t id, std::int32_t* w) {
  if (!CMNXY.FILEON || id < 1 || id > kMaxObjectId) return;
  const std::int32_t base = entry_base(id, w);
  if (base == 0) return;
  std::string line = ">Chart not produced:  ";
  const std::string_view title = significant(stored_title(w, base));
  // The lead text takes 22 columns, so a page 80 wide leaves 58 for the title and one narrower
  // than 22 leaves none.
  line += title.substr(0, static_cast<std::size_t>(std::max(page_width() - 22, 0)));
  kernel::page_check(1, 1);
  kernel::display_line(1, 1, line);
}

void give_up_object(std::int32_t id, std::int32_t reason, bool show, std::int32_t* w) {
  if (!CMNXY.FILEON || id < 1 || id > kMaxObjectId) return;
  CMNXY.CURID = id;
  const std::int32_t base = entry_base(id, w);
  // Only the first reason is recorded: once word 2 is -2 or lower, neither element 210 nor a new
  // reason is written. The message below still appears if SHOW is set.
  if (base != 0 && word(w, base, 2) >= -1) {
    write_element(210, id, {Piece::of(reason)});
    set_word(w, base, 2, reason);
    set_word(w, base, 3, 1);
  }
  if (!show) return;
  // REASON is negative, so subtracting it raises the number: -19 reports message 19169.
  kernel::report_error(19150 - reason, 1, 2);
  print_not_produced(id, w);
}

// Builds the line as id, colon, text and, when there is room, the split-file values, then writes
// it as element 130 and stores it in the entry. The element goes out even if the object has no
// entry.
void write_title_line(std::int32_t id, std::string_view text, std::int32_t* w) {
  if (!CMNXY.ELEMON) return;
  CMNXY.CURID = id;
  text = significant(text);
  text = text.substr(0, static_cast<std::size_t>(std::clamp(CMNXY.TXTLIM, 0, kTitleLine)));
  std::array<char, kTitleLine> line;
  line.fill(' ');
  const kernel::IntegerText digits(id);
  const auto width = static_cast<std::int32_t>(std::min<std::size_t>(digits.view().size(), 10));
  std::copy_n(digits.view().begin(), width, line.begin());
  line[static_cast<std::size_t>(width)] = ':';
  // Column 80 stays blank: id 12 takes two digits and a colon, leaving at most 76 characters, so
  // END is at most 79.
  const auto shown = std::min<std::int32_t>(static_cast<std::int32_t>(text.size()), 79 - width - 1);
  std::copy_n(text.begin(), std::max(shown, 0), line.begin() + width + 1);
  std::int32_t end = width + 1 + std::max(shown, 0);
  if (CMNGLB.NSPLIT >= 1 && end < 77) {
    // END is a count, so used as an index it names the next free column. The split text starts at
    // column END + 3, leaving one blank after the semicolon.
    line[static_cast<std::size_t>(end)] = ';';
    end = split_file_text(w, line, end + 3);
  }
  if (end >= width + 4) {
    // The range starts at the second character of the text. For "12:SALES" that is column 5 with a
    // length of 4, so the id, the colon and the first letter are left out of it.
    const std::int32_t from = width + 3, n = end - from + 1, size = kTitleLine;
    CHLWRC(line.data(), size, &from, &n);
  }
  // The piece is built by hand instead of through text_of, so nothing is trimmed and the written
  // length equals the one stored in word 12.
  write_element(130, id, {Piece{Piece::kText, 0, 0.0, std::string_view(line.data(), static_cast<std::size_t>(end)), {}, {}}});
  const std::int32_t base = entry_base(id, w);
  if (base != 0) {
    std::memcpy(Cells(w).address(base + kTitleWord), line.data(), kTitleLine);
    set_word(w, base, kTitleLength, end);
  }
}

void announce_chart(std::int32_t id, std::int32_t before, std::int32_t after, std::int32_t* w) {
  if (!CMNXY.FILEON) return;
  const std::int32_t base = entry_base(id, w);
  if (base == 0) return;
  std::string line = "Hi-Res Chart  # ";
  // The stored length is clamped to the 80 characters the entry holds before it is used to cut the
  // title; the lead text above takes the other 16 columns of the page.
  const std::int32_t stored = std::clamp(word(w, base, kTitleLength), 0, kTitleLine);
  line += stored_title(w, base).substr(0, static_cast<std::size_t>(std::min(stored, std::max(page_width() - 16, 0))));
  const std::int32_t b = std::max(before, 0), a = std::max(after, 0);
  // Room is asked for the blank lines and the title together, before anything is printed, with
  // negative counts taken as 0.
  make_room(b + a + 1);
  print_line_upper(CMNGLB.LSTHDL, b + 1, line, static_cast<std::int32_t>(line.size()));
  if (a > 0) print_line(CMNGLB.LSTHDL, a, "", 0);
}

// With a file open this also runs check_object, so asking can itself give the object up. LOWRES 2
// wants the character chart regardless of success and 1 only when STATUS is negative, but a status
// of -30 refuses both. Without a file any LOWRES from 1 up is enough.
bool character_chart_wanted(std::int32_t id, std::int32_t& status, std::int32_t* w) {
  status = -1;
  bool answer = CMNHIR.LOWRES >= 1;
  if (CMNXY.FILEON) {
    status = check_object(id, w);
    answer = status != -30 && (CMNHIR.LOWRES == 2 || (status < 0 && CMNHIR.LOWRES == 1));
  }
  return answer;
}

// Only reads word 2 and checks nothing. An entry that has just been registered still has 0 there
// and counts as shown, while a missing entry gives -1.
bool object_shown(std::int32_t id, std::int32_t& state, std::int32_t* w) {
  state = -1;
  const std::int32_t base = entry_base(id, w);
  if (base != 0) state = word(w, base, 2);
  return state >= 0;
}

}  // namespace zevo::output
