// The listing display, page control, page headings and console capture; see
// listing_display.h. A line becomes ASA records (a carriage character and
// the text) written with FCPMV to the error stream CMNSYS.ERRUNT and the
// listing CMNSYS.LSTUNT, which the file layer sends on to the front end as
// console lines when it is the standard output.
#include "engine/blocks/dictionary_blocks.h"
#include "engine/kernel/listing_display.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/integer_text.h"
#include "engine/kernel/job_clock.h"
#include "engine/kernel/listing_files.h"
#include "engine/kernel/text_utilities.h"
#include "zevo/files.h"

namespace zevo::kernel {

ListingFiles& listing_files() {
  static ListingFiles table;
  return table;
}

namespace {

// An advance of more lines than this counts as this many: a count from a
// procedure library must not turn into millions of spacing records.
constexpr std::int32_t kLongestAdvance = 999;

// The carriage character of CC and the three-line "-" records before it.
struct Carriage {
  char control;
  std::int32_t extra_records;
};

Carriage carriage_of(std::int32_t cc) {
  switch (cc) {
    case -1: return {'1', 0};
    case 0: return {'+', 0};
    case -2: return {'&', 0};
    default: break;
  }
  if (cc < 1) return {' ', 0};
  const std::int32_t n = std::min(cc, kLongestAdvance);
  static constexpr char kSpacing[] = " 0-";
  return {kSpacing[(n - 1) % 3], (n - 1) / 3};
}

enum class Delivery { kWritten, kNoFile, kNone };

// Writes the records to HANDLE: a negative handle is no stream; a handle
// that is not a defined file is a stream that is not there yet.
Delivery write_records(std::int32_t handle, const std::string& record, std::int32_t extra) {
  if (handle < 0) return Delivery::kNone;
  if (!listing_files().is_defined(handle)) return Delivery::kNoFile;
  for (std::int32_t i = 0; i < extra; ++i) {
    std::int32_t one = 1;
    FCPMV(&handle, "-", &one);
  }
  auto length = static_cast<std::int32_t>(record.size());
  FCPMV(&handle, record.data(), &length);
  return Delivery::kWritten;
}

// The records sent through the console line at once, as the standard output
// would show them.
void send_to_front_end(const std::string& record, std::int32_t extra) {
  listing_files().send_to_front_end(record, extra);
}

bool is_blank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Places TEXT at 1-based column AT of LINE, within its first WIDTH positions.
void place(std::span<char> line, std::int32_t width, std::int64_t at, std::string_view text) {
  const std::int64_t end = std::min<std::int64_t>(width, static_cast<std::int64_t>(line.size()));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::int64_t column = at + static_cast<std::int64_t>(i);
    if (column >= 1 && column <= end) line[static_cast<std::size_t>(column - 1)] = text[i];
  }
}

// The date with its month in mixed case ("05 Mar 01").
std::array<char, 9> heading_date() {
  std::array<char, 9> date;
  std::copy_n(CMAGLB.DATE, 9, date.begin());
  lower_case(date.data(), 5, 2);
  return date;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::int32_t output_class(std::int32_t unit) {
  return unit >= 1 && unit <= 9 ? CMNSYS.OUTUNT[unit - 1] : unit;
}

bool unit_has_class(std::int32_t unit, std::int32_t class_) {
  const std::int32_t c = output_class(unit);
  return c == class_ || (c == kBothStreams && (class_ == kErrorStream || class_ == kPagedListing));
}

void display_line(std::int32_t unit, std::int32_t cc, std::string_view text, std::int32_t len) {
  std::string line(static_cast<std::size_t>(std::clamp(len, 0, kListingWidth)), ' ');
  std::copy_n(text.begin(), std::min(text.size(), line.size()), line.begin());
  auto width = static_cast<std::int32_t>(line.size());
  width = significant_width(line.data(), 1, width, kBlank);
  if (CMNSYS.INTRPT || unit_has_class(unit, kNoOutput)) return;
  if ((cc == 0 || cc == -2) && width == 0) return;
  // A prompt keeps the blank after its ">".
  if (width > 0 && width < kListingWidth && width < len && line[static_cast<std::size_t>(width - 1)] == '>')
    ++width;
  line.resize(static_cast<std::size_t>(width), ' ');
  if (!CMNGLB.LOWCAS) upper_case(line.data(), 1, width);
  const Carriage carriage = carriage_of(cc);
  const std::string record = carriage.control + line;

  bool written = false;
  bool missing = false;
  auto deliver = [&](std::int32_t handle) {
    const Delivery d = write_records(handle, record, carriage.extra_records);
    written = written || d == Delivery::kWritten;
    missing = missing || d == Delivery::kNoFile;
  };
  if (unit_has_class(unit, kErrorStream)) deliver(CMNSYS.ERRUNT);
  if (unit_has_class(unit, kPagedListing)) deliver(CMNSYS.LSTUNT);
  if (missing && !written && CMNSYS.ATTACH) send_to_front_end(record, carriage.extra_records);
}

namespace {

// The next page's number and its heading lines (an eject first when PAGED,
// else a four-line advance).
void start_page(bool paged) {
  CMNGLB.PAGNUM = CMNGLB.PAGNUM == INT32_MAX ? 1 : CMNGLB.PAGNUM + 1;
  const std::int32_t width = std::clamp(CMNGLB.PAGWID, 0, kListingWidth);
  std::array<char, kListingWidth> line;
  if (CMNGLB.HEADNG == 1) {
    format_heading(1, CMNGLB.PAGNUM, width, line);
    display_line(kPagedListing, paged ? -1 : 4, {line.data(), line.size()}, width);
    if (!is_blank(blocks::text_of(CMAGLB.SUBTTL))) {
      format_heading(2, CMNGLB.PAGNUM, width, line);
      display_line(kPagedListing, 1, {line.data(), line.size()}, width);
    }
  } else if (CMNGLB.HEADNG == 2 && paged) {
    display_line(kPagedListing, -1, {}, 0);
  }
  display_line(kPagedListing, 1, {}, 0);
}

}  // namespace

void page_check(std::int32_t unit, std::int32_t n) {
  if (CMNSYS.INTRPT || !unit_has_class(unit, kPagedListing)) return;
  const bool fresh = CMNSYS.LINLFT == CMNGLB.PAGLEN;
  if (!fresh && (n == -1 || CMNSYS.LINLFT < n)) {
    const bool paged = CMNGLB.PAGLEN != kUnpagedLength;
    // An attached session's listing is the console's one scroll: unpaged, it
    // gets no page at all, neither an eject nor a heading.
    if (paged || !CMNSYS.ATTACH) start_page(paged);
    CMNSYS.LINLFT = CMNGLB.PAGLEN;
  }
  // Saturating: a count from a procedure library must not wrap around.
  const std::int64_t left = std::int64_t{CMNSYS.LINLFT} - std::max(n, 0);
  CMNSYS.LINLFT = static_cast<std::int32_t>(std::max<std::int64_t>(left, INT32_MIN));
  if (unit_has_class(1, kPagedListing)) CMNGLB.LINREM = CMNSYS.LINLFT;
}

// A unit that writes to the listing among other streams (the error unit of
// a batch job) is on its page as much as the listing's own unit is.
std::int32_t lines_remaining(std::int32_t unit) {
  return unit_has_class(unit, kPagedListing) ? CMNSYS.LINLFT : CMNGLB.PAGLEN - 1;
}

void format_heading(std::int32_t kind, std::int32_t page, std::int32_t width, std::span<char> line) {
  if (width < 1) return;
  std::fill(line.begin(), line.begin() + std::min<std::size_t>(line.size(), static_cast<std::size_t>(width)), ' ');
  const bool wide = width >= 80;
  std::int32_t title_at = wide ? 10 + std::min(3, (width - 78) / 2) : 1;
  switch (kind) {
    case 1: {
      const DateTimeTexts now = date_and_time_texts();
      std::copy(now.date.begin(), now.date.end(), CMAGLB.DATE);
      std::copy(now.time.begin(), now.time.end(), CMAGLB.TIME);
      const std::array<char, 9> date = heading_date();
      const std::string_view title = blocks::text_of(CMAGLB.TITLE);
      if (wide || (is_blank(title) && is_blank(blocks::text_of(CMAGLB.SUBTTL))))
        place(line, width, 1, {date.data(), date.size()});
      if (!is_blank(title)) place(line, width, title_at, title);
      const IntegerText digits(page);
      const auto d = static_cast<std::int64_t>(digits.view().size());
      place(line, width, std::int64_t{width} - d - 6, " Page ");
      place(line, width, std::int64_t{width} - d, digits.view());
      break;
    }
    case 2:
      if (wide) {
        place(line, width, 1, blocks::text_of(CMAGLB.TIME));
      } else {
        const std::array<char, 9> date = heading_date();
        place(line, width, width - 9, std::string(date.data(), date.size()) + " ");
      }
      place(line, width, title_at, blocks::text_of(CMAGLB.SUBTTL));
      break;
    case 4:
      place(line, width, 1, "File:");
      place(line, width, 11, std::string_view(CMAFIL.LABEL, sizeof CMAFIL.LABEL));
      break;
    default:
      break;
  }
}

ConsoleCapture& console_capture() {
  static ConsoleCapture capture;
  return capture;
}

void capture_console(std::string_view text) {
  ConsoleCapture& state = console_capture();
  if (!state.on) return;
  std::size_t at = 0;
  while (at < text.size()) {
    std::int32_t feeds = 0;
    bool form_feed = false;
    bool consumed = false;
    for (; at < text.size(); ++at) {
      const char c = text[at];
      if (c == '\n') {
        ++feeds;
      } else if (c == '\f') {
        form_feed = true;
      } else if (c != '\r') {
        break;
      }
      consumed = true;
    }
    std::int32_t cc = form_feed ? -1 : !consumed ? -2 : feeds == 0 ? 0 : feeds;
    const std::size_t end = std::min(text.find_first_of("\r\n\f", at), text.size());
    const std::string_view piece = text.substr(at, end - at);
    at = end;
    const std::size_t kept = piece.find_last_not_of(' ');
    auto shown = static_cast<std::int32_t>(kept == std::string_view::npos ? 0 : kept + 1);
    auto trailing = static_cast<std::int32_t>(piece.size()) - shown;
    // The carried column never passes the line's width: blanks beyond it
    // could not be shown, and the count must not overflow.
    auto carry = [&](std::int64_t column) {
      state.carried = static_cast<std::int16_t>(std::min<std::int64_t>(column, kListingWidth));
    };
    if (cc == -2) {
      if (kListingWidth - state.carried < shown) {
        shown = kListingWidth - state.carried;
        trailing = 0;
      }
      if (shown > 0) {
        std::string line(static_cast<std::size_t>(state.carried), ' ');
        line.append(piece.substr(0, static_cast<std::size_t>(shown)));
        if (state.held_overprint) cc = 0;
        display_line(1, cc, line, static_cast<std::int32_t>(line.size()));
        state.held_overprint = false;
        carry(trailing);
      } else {
        carry(std::int64_t{state.carried} + trailing);
      }
    } else {
      if (cc != 0 || shown > 0) {
        display_line(1, cc, piece, std::min(shown, kListingWidth));
        state.held_overprint = false;
      } else {
        state.held_overprint = true;
      }
      carry(trailing);
    }
  }
}

std::int32_t decode_hex_pairs(std::string_view hex, std::span<char> out) {
  if (hex.size() < 2) return 0;
  const std::size_t n = std::min(hex.size() / 2, out.size());
  std::fill_n(out.begin(), n, ' ');
  for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
    const int high = hex_value(hex[k]);
    const int low = hex_value(hex[k + 1]);
    if (high < 0 || low < 0) {
      std::fill_n(out.begin(), n, ' ');
      return 1117;
    }
    if (k / 2 < n) out[k / 2] = static_cast<char>(16 * high + low);
  }
  return 0;
}

}  // namespace zevo::kernel
