// Output lines and pages; see output_lines.h. Every routine works on at most
// one local line of 255 characters; lines composed longer are cut there.
#include "engine/blocks/dictionary_blocks.h"
#include "engine/output/output_lines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/listing_display.h"
#include "engine/kernel/text_utilities.h"
#include "zevo/files.h"

namespace zevo::output {
namespace {

using kernel::kListingWidth;
using kernel::kPagedListing;

// An advance of more lines than this counts as this many (as on the
// listing display): a count must not turn into millions of records.
constexpr std::int32_t kLongestAdvance = 999;

// The line of TEXT(1..LEN) that fits in 255 characters.
std::string_view first_line(std::string_view text, std::int32_t len) {
  // Clamping comes before the cast so that a negative length gives an empty line and not the whole
  // text.
  return text.substr(0, static_cast<std::size_t>(std::clamp(len, 0, kListingWidth)));
}

void write_record(std::int32_t unit, std::string_view record) {
  // FCPMV takes its arguments by address, so the length needs a variable of its own.
  auto length = static_cast<std::int32_t>(record.size());
  FCPMV(&unit, record.data(), &length);
}

// A line to a text unit, written with carriage-control characters. Two
// lines of spacing are one record "0" (double spacing, nothing else).
void print_to_text_unit(std::int32_t unit, std::int32_t cc, std::string_view text) {
  // Indexed by the count plus 1: -1 gives "1" (new page), 0 gives "+" (overprint), 1 gives a blank
  // and 2 gives "0".
  static constexpr char kControl[] = "1+ 0";
  // Counts below -1 become a new page here, whereas the listing path turns them into single
  // spacing.
  std::int32_t n = std::min(std::max(cc, -1), kLongestAdvance);
  // Leaves n at 1 or 2 for a larger count. A count of 5 writes "0" twice and leaves 1; the cap of
  // 999 writes 499 of them and leaves 1, so one call makes at most 500 records.
  for (; n > 2; n -= 2) write_record(unit, "0");
  const char control = kControl[n + 1];
  const std::int32_t w =
      text.empty() ? 0
                   : kernel::significant_width(text.data(), 1, static_cast<std::int32_t>(text.size()),
                                               kernel::kBlank);
  // Trailing blanks are dropped from the record. A blank text still writes its control character
  // to carry the spacing, except for count 0, where there is nothing to overprint.
  if (w >= 1) {
    std::string record(1, control);
    record.append(text.substr(0, static_cast<std::size_t>(w)));
    write_record(unit, record);
  } else if (cc != 0) {
    write_record(unit, std::string_view(&control, 1));
  }
}

// The listing path's count: a positive count, 0 and -1 pass; other
// negatives single-space.
std::int32_t listing_count(std::int32_t cc) { return cc >= -1 ? cc : 1; }

bool is_listing(std::int32_t unit) { return unit == CMNGLB.LSTHDL; }

// Writes n separate blank records, not one record with a count of n. Nothing is counted here; the
// callers follow with count_lines.
void print_empty_lines(std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) print_line(CMNGLB.LSTHDL, 1, " ", 0);
}

}  // namespace

void print_line(std::int32_t unit, std::int32_t cc, std::string_view text, std::int32_t len) {
  if (is_listing(unit)) {
    // The handle in LSTHDL identifies the listing to callers, but the display is addressed as
    // output unit 1.
    kernel::display_line(1, listing_count(cc), text, len);
  } else {
    // Cutting at the end of a shorter text loses nothing, as print_to_text_unit drops trailing
    // blanks anyway.
    print_to_text_unit(unit, cc, text.substr(0, static_cast<std::size_t>(std::max(len, 0))));
  }
}

void print_line_upper(std::int32_t unit, std::int32_t cc, std::string_view text, std::int32_t len) {
  if (CMNGLB.LOWCAS || len < 1) {
    print_line(unit, cc, text, len);
    return;
  }
  std::array<char, kListingWidth> line;
  // Blanks stand in for positions past the end of the text: "abc" with length 8 is printed from 8
  // characters, the last 5 blank.
  line.fill(' ');
  const std::string_view part = first_line(text, len);
  std::copy(part.begin(), part.end(), line.begin());
  const std::int32_t n = std::min(len, kListingWidth);
  kernel::upper_case(line.data(), 1, n);
  print_line(unit, cc, {line.data(), static_cast<std::size_t>(n)}, n);
}

void print_words(std::int32_t unit, std::int32_t cc, const char* bytes, std::int32_t len) {
  if (is_listing(unit)) {
    display_words(1, listing_count(cc), bytes, len);
    return;
  }
  // The width is measured over the full length and cut to 255 afterwards. A length below 1 skips
  // the measuring, so the bytes are not touched.
  const std::int32_t w = len < 1 ? 0 : kernel::significant_width(bytes, 1, len, kernel::kBlank);
  const std::int32_t kept = std::min(w, kListingWidth);
  print_to_text_unit(unit, cc, {bytes, static_cast<std::size_t>(kept)});
}

void print_words_upper(std::int32_t unit, std::int32_t cc, const char* bytes, std::int32_t len) {
  if (CMNGLB.LOWCAS || len < 1) {
    print_words(unit, cc, bytes, len);
    return;
  }
  // Needs no blank fill, unlike print_line_upper: the copy sets each of the n characters that are
  // used afterwards.
  std::array<char, kListingWidth> line;
  const std::int32_t n = std::min(len, kListingWidth);
  std::memcpy(line.data(), bytes, static_cast<std::size_t>(n));
  kernel::upper_case(line.data(), 1, n);
  print_line(unit, cc, {line.data(), static_cast<std::size_t>(n)}, n);
}

void display_words(std::int32_t unit, std::int32_t cc, const char* bytes, std::int32_t len) {
  // A length of 0 or less still displays an empty line with the given count, and the bytes are
  // then not read.
  const std::int32_t n = std::clamp(len, 0, kListingWidth);
  std::array<char, kListingWidth> line;
  if (n > 0) std::memcpy(line.data(), bytes, static_cast<std::size_t>(n));
  kernel::display_line(unit, cc, {line.data(), static_cast<std::size_t>(n)}, n);
}

void count_lines(std::int32_t n) {
  // Counting stands still during an interrupt and when unit 1 is not a paged listing, which
  // includes the time between results_off and results_on.
  if (CMNSYS.INTRPT || !kernel::unit_has_class(1, kPagedListing)) return;
  // The subtraction is done in 64 bits because a large negative n would overflow 32; the result is
  // then clamped back.
  const std::int64_t left = std::int64_t{CMNSYS.LINLFT} - n;
  CMNSYS.LINLFT = static_cast<std::int32_t>(std::clamp<std::int64_t>(left, INT32_MIN, INT32_MAX));
  // A page ends when the lines run out or when n is 0, but not if the page is still untouched.
  // With 54 lines a page, 0 at 54 left does nothing, 0 at 53 ejects, and 10 at 10 left ejects.
  if ((CMNSYS.LINLFT <= 0 || n == 0) && CMNSYS.LINLFT != CMNGLB.PAGLEN) kernel::page_check(1, -1);
  // Must come after page_check, which can reset LINLFT for a new page; the skips and print_text
  // decide by this copy.
  CMNGLB.LINREM = CMNSYS.LINLFT;
}

void make_room(std::int32_t n) {
  if (n < 0) return;
  // A request for 0 lines becomes -1, the value that asks for a new page outright.
  kernel::page_check(1, n == 0 ? -1 : n);
}

void eject_unless_room(std::int32_t n) {
  // A request equal to the lines left still fits. Nothing is counted when there is room.
  if (n >= 1 && n > CMNGLB.LINREM) count_lines(0);
}

void skip_lines(std::int32_t n) {
  if (n < 1) return;
  // Strictly less: skipping exactly the lines left would print blanks and then eject, so that case
  // goes straight to the new page.
  if (n < CMNGLB.LINREM) {
    print_empty_lines(n);
    count_lines(n);
  } else {
    count_lines(0);
  }
}

void skip_lines_if_room(std::int32_t n, std::int32_t m) {
  if (n < 1) return;
  // Here m is the room that must be left and n the lines to skip. If n exceeds the lines left
  // although m fits, the blanks are printed and count_lines ejects afterwards.
  if (m <= CMNGLB.LINREM) {
    print_empty_lines(n);
    count_lines(n);
  } else {
    count_lines(0);
  }
}

void print_text(std::string_view text) {
  // Also protects the division below, since an empty text would give a piece size of 0.
  if (text.empty()) return;
  // A page width outside 1..255 (never set so by the settings) would leave
  // no piece to cut.
  const auto width = static_cast<std::size_t>(std::clamp(CMNGLB.PAGWID, 1, kListingWidth));
  const std::size_t w = std::min(text.size(), width);
  // Rounds up: 200 characters at a width of 80 give (200 + 79) / 80 = 3 lines.
  const std::size_t k = (text.size() + w - 1) / w;
  const auto lines = static_cast<std::int32_t>(std::min<std::size_t>(k, INT32_MAX));
  // Ejects first if the lines do not fit. Exactly enough room is accepted, and the count after
  // printing then reaches 0 and ejects behind them.
  if (lines > CMNGLB.LINREM) count_lines(0);
  for (std::size_t at = 0; at < text.size(); at += w) {
    const std::string_view piece = text.substr(at, w);
    print_line_upper(CMNGLB.LSTHDL, 1, piece, static_cast<std::int32_t>(piece.size()));
  }
  count_lines(lines);
}

void print_after_blanks(std::int32_t blanks, std::string_view text) {
  std::string line(static_cast<std::size_t>(std::clamp(blanks, 0, kListingWidth)), ' ');
  // The blanks were clamped to 255 above, so this difference cannot go below 0. With 250 blanks, 5
  // characters of text are kept.
  line.append(text.substr(0, kListingWidth - line.size()));
  print_text(line);
}

void print_joined(std::string_view t1, std::string_view t2, std::string_view t3) {
  std::string line;
  // Each text gets what the earlier ones left of 255: lengths 200, 100 and 10 contribute 200, 55
  // and 0.
  for (std::string_view t : {t1, t2, t3}) line.append(t.substr(0, kListingWidth - line.size()));
  print_text(line);
}

void print_placed(const PlacedText (&texts)[3]) {
  std::array<char, kListingWidth> line;
  line.fill(' ');
  std::int64_t length = 0;
  for (const PlacedText& placed : texts) {
    // An empty text must not reach the length below, or its column would lengthen the line with
    // blanks.
    if (placed.text.empty()) continue;
    const auto size = static_cast<std::int64_t>(placed.text.size());
    // Held in 64 bits so that a column near the 32-bit limit does not overflow when the size is
    // added.
    const std::int64_t end = placed.right_justified ? placed.column : std::int64_t{placed.column} + size - 1;
    const std::int64_t start = end - size + 1;
    // Clips to columns 1 to 255 while keeping the text aligned. Ten digits right-justified at
    // column 4 span -5 to 4, so columns 1 to 4 take the last four. Later texts overwrite earlier
    // ones.
    for (std::int64_t column = std::max<std::int64_t>(start, 1); column <= std::min<std::int64_t>(end, kListingWidth);
         ++column)
      line[static_cast<std::size_t>(column - 1)] = placed.text[static_cast<std::size_t>(column - start)];
    length = std::max(length, end);
  }
  length = std::min<std::int64_t>(length, kListingWidth);
  // Texts that end before column 1 leave the length at 0 and print nothing.
  if (length > 0) print_text({line.data(), static_cast<std::size_t>(length)});
}

void open_procedure_output() {
  // Starts a new page only if the current one has been used.
  if (CMNGLB.LINREM < CMNGLB.PAGLEN) kernel::page_check(1, -1);
  const std::int32_t width = std::clamp(CMNGLB.PAGWID, 0, kListingWidth);
  const std::string_view label = std::string_view(CMAFIL.LABEL, sizeof CMAFIL.LABEL);
  if (CMNGLB.HEADNG == 1 && label.find_first_not_of(' ') != std::string_view::npos &&
      kernel::unit_has_class(1, kPagedListing)) {
    std::array<char, kListingWidth> line;
    line.fill(' ');
    kernel::format_heading(4, CMNGLB.PAGNUM, width, line);
    const std::int32_t w = kernel::significant_width(line.data(), 1, width, kernel::kBlank);
    // Reserves the line before it is displayed, so that a page change comes ahead of the heading
    // and not after it.
    kernel::page_check(kPagedListing, 1);
    kernel::display_line(kPagedListing, 1, {line.data(), line.size()}, w);
  }
  if (CMNGLB.NSPLIT != 0) {
    // The block holds fixed-length text, so its length comes from sizeof and not from a
    // terminator.
    const std::string_view heading(CMNSPH.LINE, sizeof CMNSPH.LINE);
    const auto last = static_cast<std::int32_t>(std::min<std::size_t>(heading.size(), static_cast<std::size_t>(width)));
    const std::int32_t w = last < 1 ? 0 : kernel::significant_width(heading.data(), 1, last, kernel::kBlank);
    if (w >= 1) {
      kernel::page_check(1, 1);
      kernel::display_line(1, 1, heading, w);
    }
  }
}

void results_off() {
  CMNSYS.SVUNT1 = CMNSYS.OUTUNT[0];
  // The lines left must be read while unit 1 still has its setting, so switching off comes last.
  // There is one save slot: a second call without results_on saves the "off" setting.
  CMNSYS.SVLINE = kernel::lines_remaining(1);
  CMNSYS.SVPAGE = CMNGLB.PAGNUM;
  CMNSYS.OUTUNT[0] = kernel::kNoOutput;
}

void results_on() {
  // The unit is restored first because the class test below looks at it. The page counts come back
  // only for a paged listing.
  CMNSYS.OUTUNT[0] = CMNSYS.SVUNT1;
  if (kernel::unit_has_class(1, kPagedListing)) {
    CMNGLB.LINREM = CMNSYS.SVLINE;
    CMNGLB.PAGNUM = CMNSYS.SVPAGE;
  }
}

}  // namespace zevo::output
