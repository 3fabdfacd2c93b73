// DISPLAY (display_command.h): reads the command, selects the entries of
// the dictionary it names (in dictionary order, or by name with SORTED) and
// writes one of nine listings in 80-column lines. Work arrays come from the
// workspace for the size needed; they, the command's stream and CMNDIC's
// dictionary handle are given back on every path.
#include "engine/command/display_command.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/command/macro_hooks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/command/current_token.h"
#include "engine/command/list_parsers.h"
#include "engine/command/stacked_command.h"
#include "engine/dictionary/dictionary_counts.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/text_utilities.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/output.h"
#include "zevo/session.h"
#include "zevo/sort.h"
#include "zevo/workspace.h"

namespace zevo::command {
namespace {

using kernel::report_error;

// Turns one DISPLAY command into a listing on unit 1. display_command runs run_display on a
// stacked command; run_display parses the words, points CMNDIC at the right dictionary and builds
// an array of entry numbers, which one writer for the chosen listing then walks. DICGET loads an
// entry into the shared blocks CMNDIC and CMADIC, so whatever a line needs from them must be used
// or copied before the next DICGET. Writers fill a blank Line by column and poll for an interrupt
// after a line, so a listing stops between lines.
constexpr std::int32_t kLineWidth = 80;
constexpr std::int32_t kListingUnit = 1;
constexpr std::int32_t kSlash = 11, kEquals = 3;

// The values are the 1-based positions of the words in kListings, since word_index's result is
// stored as the listing. Both must keep the same order; 0 stays free for "no match".
enum Listing : std::int32_t {
  kIndex = 1, kLabels, kVariables, kDictionary, kDocuments, kNames, kMacros, kScratch, kVectors
};
// Each word takes exactly 8 characters, padded or cut, which is why VARIABLE, DICTIONA and
// DOCUMENT run together. A new word needs the same width and a higher count in the call.
constexpr char kListings[] = "INDEX   LABELS  VARIABLEDICTIONADOCUMENTNAMES   MACROS  SCRATCH VECTORS ";
constexpr char kSubcommands[] = "VARIABLENAMES   VECTORS ";

constexpr std::string_view kListHeading = "            List of variables on the working file";
// Position ends in column 17 and Label starts in column 20, where write_labels puts the number's
// last digit and the label.
constexpr std::string_view kLabelsHeading = "Name     Position  Label";
// This part is exactly 30 characters long, so the second part joins it at column 31. Print Fmt
// then stands over column 17, Write Fmt over 31 and Missing Values over 45.
constexpr std::string_view kVariablesHeading = "Name       Pos  Print Fmt     ";
constexpr std::string_view kVariablesHeading2 = "Write Fmt     Missing Values";
// Value ends in column 15, where both numbers and strings end, and Label starts in column 20.
constexpr std::string_view kValueLabelHeading = "          Value    Label";

bool is_delimiter(std::int32_t code) { return CMNSYM.TYPE == blocks::kSpecial && CMNSYM.CODE == code; }
bool interrupted() { return static_cast<bool>(CMNSYS.INTRPT); }

// Gives the 1-based position of the current token in a list of N words, or 0 when it is no name or
// matches none.
std::int32_t word_index(const char* list, std::int32_t n) {
  if (CMNSYM.TYPE != blocks::kName) return 0;
  return kernel::find_abbreviation(token_text(), list, n);
}

// A block of 4-byte cells of the workspace, freed when it goes.
class WorkArray {
 public:
  WorkArray(std::int32_t* w, std::int32_t cells) : w_(w), count_(cells) {
    std::int32_t unit = 4, elsize = 4;
    // QNOMEM returns true when it fails. The index is then set to 0, which makes ok() false and
    // tells the destructor that there is nothing to free; a request for no cells ends the same
    // way.
    if (cells <= 0 || QNOMEM(&index_, &unit, &count_, &elsize, w_)) index_ = 0;
  }
  // Takes over a block the caller got elsewhere (PRUVL's list).
  WorkArray(std::int32_t* w, std::int32_t index, std::int32_t cells) : w_(w), index_(index), count_(cells) {}
  ~WorkArray() {
    std::int32_t unit = 4, elsize = 4;
    // The block is given back with the cell count it was obtained with, so count_ must not be
    // lowered when fewer cells are used.
    if (index_ != 0) FREMEM(&index_, &unit, &elsize, &count_, w_);
  }
  // A copy would free the same block a second time.
  WorkArray(const WorkArray&) = delete;
  WorkArray& operator=(const WorkArray&) = delete;

  bool ok() const { return index_ != 0; }
  // Workspace indexes count from 1, so index 1 is w_[0]. The pointer means something only when
  // ok() is true.
  std::int32_t* cells() const { return w_ + index_ - 1; }
  char* bytes() const { return reinterpret_cast<char*>(cells()); }

 private:
  std::int32_t* w_;
  std::int32_t index_ = 0;
  std::int32_t count_;
};

// The 80-character work line, blank before each use.
class Line {
 public:
  Line() { clear(); }
  void clear() { text_.fill(' '); }
  // COLUMN counts from 1, and characters that would fall beyond column 80 are dropped.
  void put(std::int32_t column, std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      const std::size_t at = static_cast<std::size_t>(column - 1) + i;
      if (at < text_.size()) text_[at] = s[i];
    }
  }
  void put_number(std::int32_t column, std::int32_t width, std::int32_t value) {
    const std::int32_t size = kLineWidth;
    std::uint8_t ovfl = 0;
    ENCDIC(&value, text_.data(), &size, &column, &width, &ovfl);
  }
  char* data() { return text_.data(); }
  std::string_view view() const { return {text_.data(), text_.size()}; }

 private:
  std::array<char, kLineWidth> text_;
};

// A positive count asks for that many lines on the page, while -1, used further down, starts a new
// page.
void room(std::int32_t lines) { DSPLCK(&kListingUnit, &lines); }
std::int32_t lines_left() { return DSPLRM(&kListingUnit); }
void poll() { ATNCHK(nullptr); }

// A line on unit 1 with ADVANCE, without the procedure heading.
void plain_line(std::string_view text, std::int32_t advance) {
  const auto len = static_cast<std::int32_t>(text.size());
  DSPLST(&kListingUnit, &advance, text.data(), len, &len);
}

// This is a view of the shared block, so its text changes with the next DICGET. entry_name returns
// a copy for callers that need the name longer.
std::string_view name_of_current() { return {CMADIC.NAME, 8}; }

// The entry's name, as DICGET leaves it.
std::array<char, 8> entry_name(std::int32_t* w, std::int32_t n) {
  DICGET(&n, w);
  std::array<char, 8> out;
  std::memcpy(out.data(), CMADIC.NAME, 8);
  return out;
}

void write_index(std::int32_t* w, const std::int32_t* entries, std::int32_t n) {
  // The count is the sum of the advances that follow, 2 + 1, which keeps the heading and its empty
  // line on one page. The other writers count their headings the same way.
  room(3);
  plain_line(kListHeading, 2);
  plain_line("", 1);
  // Entries run down four columns, and the first FULL columns are one entry longer. For n = 10,
  // rows is 3 and full is 2, so the heights are 3, 3, 2, 2 and the columns start at 0, 3, 6 and 8.
  const std::int32_t rows = (n + 3) / 4, full = (n - 1) % 4 + 1;
  Line line;
  for (std::int32_t r = 0; r < rows && !interrupted(); ++r) {
    line.clear();
    std::int32_t start = 0;
    for (std::int32_t c = 0; c < 4; ++c) {
      const std::int32_t height = c < full ? rows : rows - 1;
      if (r < height && start + r < n) {
        const std::int32_t entry = entries[start + r];
        // A group is 14 columns wide: the number ends in its column 5 and the name fills columns 7
        // to 14.
        line.put_number(14 * c + 1, 5, entry);
        // The array returned by entry_name lives until the end of this statement, long enough for
        // put to copy from it.
        line.put(14 * c + 7, std::string_view(entry_name(w, entry).data(), 8));
      }
      start += height;
    }
    write_display_line(line.view(), 1);
    poll();
  }
}

void write_labels(std::int32_t* w, const std::int32_t* entries, std::int32_t n) {
  room(5);
  plain_line(kListHeading, 2);
  plain_line(kLabelsHeading, 2);
  plain_line("", 1);
  Line line;
  for (std::int32_t i = 0; i < n && !interrupted(); ++i) {
    line.clear();
    std::int32_t entry = entries[i];
    DICGET(&entry, w);
    line.put(1, name_of_current());
    line.put_number(9, 9, entry);
    std::int32_t maxlen = 60, len = 0;
    // The label is written straight into the line from column 20 and may reach column 79, so the
    // line must have been cleared first.
    VRLABG(&maxlen, line.data() + 19, 60, &len);
    write_display_line(line.view(), 1);
    poll();
  }
}

// The text of format word FORMAT into LINE from COLUMN.
void put_format(Line& line, std::int32_t format, std::int32_t column) {
  std::int32_t len = 0;
  DIFMTC(&format, line.data(), kLineWidth, &column, &len);
}

void put_missing_values(Line& line, std::int32_t column) {
  std::int32_t type = 0, width = 0, decimals = 0;
  // The missing values are shown in the variable's print format, so its format word is first split
  // into type, width and decimals. The entry must still be the current one.
  DIFDEC(&CMNDIC.PRTFMT, &type, &width, &decimals);
  MVENCD(line.data(), kLineWidth, &column, &type, &width, &decimals);
}

void write_variables(std::int32_t* w, const std::int32_t* entries, std::int32_t n) {
  room(5);
  plain_line(kListHeading, 2);
  Line line;
  line.put(1, kVariablesHeading);
  line.put(31, kVariablesHeading2);
  plain_line(line.view(), 2);
  plain_line("", 1);
  for (std::int32_t i = 0; i < n && !interrupted(); ++i) {
    line.clear();
    std::int32_t entry = entries[i];
    DICGET(&entry, w);
    line.put(1, name_of_current());
    line.put_number(10, 5, entry);
    put_format(line, CMNDIC.PRTFMT, 17);
    put_format(line, CMNDIC.WRTFMT, 31);
    if (CMNDIC.MISCOD != 0) put_missing_values(line, 45);
    write_display_line(line.view(), 1);
    poll();
  }
}

// The value-label lines of entry ENTRY (the current variable, its set
// found by VLBGDE): numeric labels in stored order, string labels by value.
// False when the work arrays for string labels could not be had.
bool write_value_labels(std::int32_t* w, std::int32_t entry) {
  const std::int32_t count = CMNDIC.VLSCNT;
  const std::int32_t width = CMNDIC.WIDTH;
  // The decimals are the low byte of the format word.
  const std::int32_t decimals = CMNDIC.PRTFMT & 0xFF;
  std::int32_t handle = CMNGLB.LABFIL, at = CMNDIC.VLSPOS;
  // The heading and its empty line stay together; a page they start gets
  // the procedure heading first.
  constexpr std::int32_t kHeadingLines = 3;
  // A page with all its lines left has no procedure heading yet, and one with fewer than three
  // cannot hold the label heading. Both cases begin a page and call DPHEAD, because plain_line
  // does not write that heading itself.
  if (lines_left() == CMNGLB.PAGLEN || lines_left() < kHeadingLines) {
    const std::int32_t new_page = -1;
    DSPLCK(&kListingUnit, &new_page);
    DPHEAD();
  }
  room(kHeadingLines);
  plain_line(kValueLabelHeading, 2);
  plain_line("", 1);
  Line line;
  auto write_label = [&](double value, const char* label) {
    line.clear();
    if (width == 0) {
      // The field is 12 wide from column 4, so numbers end in column 15.
      const std::int32_t size = kLineWidth, column = 4, field = 12;
      const double threshold = 0;
      ENCDCC(&value, line.data(), &size, &column, &field, &decimals, &threshold);
    } else {
      const std::int32_t shown = std::min(width, 8);
      char bytes[8];
      // A string value travels as the bytes of a double. It is copied byte by byte and is never
      // treated as a number.
      std::memcpy(bytes, &value, 8);
      // Strings end in column 15 as well: a width of 3 starts in column 13 and a width of 8 in
      // column 8. Longer strings show their first 8 characters.
      line.put(16 - shown, std::string_view(bytes, static_cast<std::size_t>(shown)));
    }
    std::uint8_t sysonly = 0;
    std::int32_t n = entry;
    if (QAMISS(&value, &n, &sysonly, w)) line.put(17, "M");
    line.put(20, std::string_view(label, 60));
    write_display_line(line.view(), 1);
    poll();
  };
  // Sets the label file to the start of this set. The VLBGNC calls below then take one label after
  // another, so this has to come before them.
  FVPNT(&handle, &at);
  if (width == 0) {
    for (std::int32_t i = 0; i < count && !interrupted(); ++i) {
      double value = 0;
      char label[60];
      // The returned length is not used and 60 characters are always printed, so the rest of a
      // short label must already be blank.
      std::memset(label, ' ', sizeof label);
      std::int32_t start = 1, most = 60, len = 0;
      VLBGNC(&value, label, 60, &start, &most, &len);
      write_label(value, label);
    }
    return true;
  }
  // A string variable's labels are read whole and listed by value.
  constexpr std::int32_t kPairCells = 17;  // 8 bytes of value, 60 of label
  // A pair takes 17 cells of 4 bytes, which is 68 = 8 + 60. A key takes 2 cells and an order
  // number takes 1.
  WorkArray pairs(w, kPairCells * count), keys(w, 2 * count), order(w, count);
  // The caller comes here only with at least one label, so a block that is not ok means that
  // memory ran out. The blocks that were obtained are freed on return.
  if (!pairs.ok() || !keys.ok() || !order.ok()) return false;
  for (std::int32_t i = 0; i < count; ++i) {
    char* pair = pairs.bytes() + static_cast<std::ptrdiff_t>(i) * kPairCells * 4;
    double value = 0;
    std::memset(pair + 8, ' ', 60);
    std::int32_t start = 1, most = 60, len = 0;
    VLBGNC(&value, pair + 8, 60, &start, &most, &len);
    std::memcpy(pair, &value, 8);
    // The key is a separate copy, so blanking its tail leaves the value in the pair as it was
    // read. With a width of 5, bytes 6 to 8 of the key become blanks.
    std::memcpy(keys.bytes() + static_cast<std::ptrdiff_t>(i) * 8, &value, 8);
    // Only the first min(width, 8) characters decide.
    if (width < 8) std::memset(keys.bytes() + static_cast<std::ptrdiff_t>(i) * 8 + width, ' ', static_cast<std::size_t>(8 - width));
  }
  const std::int32_t words = 2, unused = 0;
  // The keys are two words long. The sort delivers 1-based positions in ORDER, hence the - 1
  // below, and the pairs themselves stay where they are.
  GRSIA(&count, keys.bytes(), &words, &unused, order.cells());
  for (std::int32_t i = 0; i < count && !interrupted(); ++i) {
    const char* pair = pairs.bytes() + static_cast<std::ptrdiff_t>(order.cells()[i] - 1) * kPairCells * 4;
    double value = 0;
    std::memcpy(&value, pair, 8);
    write_label(value, pair + 8);
  }
  return true;
}

bool write_dictionary(std::int32_t* w, const std::int32_t* entries, std::int32_t n) {
  room(5);
  plain_line(kListHeading, 2);
  Line line;
  line.put(1, "Name");
  line.put(72, "Position");
  plain_line(line.view(), 2);
  plain_line("", 1);
  for (std::int32_t i = 0; i < n && !interrupted(); ++i) {
    std::int32_t entry = entries[i];
    DICGET(&entry, w);
    // VLBGDE works on the entry DICGET has just loaded and must run before VLSCNT is used, both
    // for the page check and for the labels.
    VLBGDE(w);
    // An entry needs up to 4 lines for its name, formats and missing values. Labels add 3 heading
    // lines and one line each, so 5 labels need 12 lines.
    const std::int32_t needed = CMNDIC.VLSCNT > 0 ? CMNDIC.VLSCNT + 7 : 4;
    // A page is given up only when 18 or fewer lines are left on it. An entry that needs 47 lines
    // with 30 left starts here and runs on to the next page.
    if (lines_left() < needed && lines_left() <= 18) {
      const std::int32_t new_page = -1;
      DSPLCK(&kListingUnit, &new_page);
      DPHEAD();
      write_display_line("", 1);
    }
    line.clear();
    line.put(1, name_of_current());
    std::int32_t maxlen = 60, len = 0;
    // The label fills columns 11 to 70 at most, which leaves columns 71 to 79 for the position.
    VRLABG(&maxlen, line.data() + 10, 60, &len);
    line.put_number(71, 9, entry);
    write_display_line(line.view(), 1);
    line.clear();
    line.put(11, "Print Format:");
    put_format(line, CMNDIC.PRTFMT, 25);
    write_display_line(line.view(), 1);
    line.clear();
    line.put(11, "Write Format:");
    put_format(line, CMNDIC.WRTFMT, 25);
    write_display_line(line.view(), 1);
    if (CMNDIC.MISCOD != 0) {
      line.clear();
      line.put(11, "Missing Values:");
      put_missing_values(line, 27);
      write_display_line(line.view(), 1);
    }
    // The test for a positive count keeps an empty set from looking like a lack of memory in
    // write_value_labels.
    if (CMNDIC.VLSCNT > 0 && !write_value_labels(w, entry)) return false;
    write_display_line("", 1);
    poll();
  }
  return true;
}

void write_documents(std::int32_t* w) {
  std::int32_t handle = CMNGLB.LABFIL;
  for (std::int32_t k = 1; !interrupted(); ++k) {
    std::int32_t pos = 0, len = 0;
    // Documents are numbered from 1, and the first number QDIDGT does not find ends the listing.
    if (!QDIDGT(&k, &pos, &len, w)) break;
    write_display_line("", 1);
    FVPNT(&handle, &pos);
    for (std::int32_t done = 0; done < len && !interrupted(); done += kLineWidth) {
      Line line;
      // The text is read in pieces of 80 characters, so 200 characters give 80, 80 and 40. The
      // line is new for each piece, which leaves blanks after a short last one.
      std::int32_t size = std::min(kLineWidth, len - done), one = 1;
      FVRDXN(&handle, line.data(), &size, &one);
      write_display_line(line.view(), 1);
      poll();
    }
  }
}

// NAMES, SCRATCH, VECTORS and MACROS: N names, 8 to a line, running down
// the columns. NAME(i) gives the i-th (0-based).
template <typename Name>
void write_name_columns(std::string_view title, std::int32_t n, Name name) {
  const std::int32_t rows = (n + 7) / 8;
  // The whole list and its 4 heading lines are kept on one page if possible. A list longer than a
  // page starts on a fresh one and runs on.
  if (lines_left() < rows + 4) {
    const std::int32_t new_page = -1;
    DSPLCK(&kListingUnit, &new_page);
  }
  room(4);
  plain_line(title, 3);
  plain_line("", 1);
  auto height = [&](std::int32_t c) {
    // Below 8 rows the names are spread evenly: n = 20 gives 3 rows, with four columns of 3 and
    // four of 2. From 8 rows on, seven columns are full and the last takes the rest, so n = 60
    // gives seven of 8 and one of 4. The second rule needs 8 rows, because with fewer the rest can
    // be zero or negative: n = 49 would leave 0.
    if (rows < 8) return c < n - 8 * (rows - 1) ? rows : rows - 1;
    return c < 7 ? rows : n - 7 * rows;
  };
  Line line;
  for (std::int32_t r = 0; r < rows && !interrupted(); ++r) {
    line.clear();
    std::int32_t start = 0;
    for (std::int32_t c = 0; c < 8; ++c) {
      const std::int32_t h = height(c);
      if (r < h) line.put(10 * c + 1, name(start + r));
      start += h;
    }
    // plain_line does not check the page, so room for the line is asked for here.
    room(1);
    plain_line(line.view(), 1);
    poll();
  }
  room(2);
  plain_line("", 2);
}

// Reads the command and writes its listing; every message ends it early.
void run_display(std::int32_t* w, std::int32_t stream) {
  const TokenSource in{w, stream, false};
  in.next();  // the command name
  in.next();
  // DISPLAY without further words lists the names in dictionary order.
  std::int32_t listing = kNames;
  bool sorted = false;
  if (!at_end()) {
    if (CMNSYM.TYPE == blocks::kName && kernel::abbreviation_equal(token_text(), "SORTED")) {
      sorted = true;
      in.next();
    }
    // A listing word is required once anything follows the command name, so SORTED alone ends with
    // message 3401.
    listing = word_index(kListings, 9);
    if (listing == 0) return report_error(3401, 3, 3);
    in.next();
    if (is_delimiter(kSlash)) in.next();
  }

  std::int32_t entries = 0;
  if (listing == kScratch) {
    // The handle must be changed before DICGNV, which fills NENTRY for the dictionary it names.
    // The later DICGET calls read from that same dictionary.
    CMNDIC.HANDLE = dict::scratch_dictionary_handle();
    DICGNV(w);
    entries = CMNDIC.NENTRY;
    if (entries == 0) return report_error(3407, 2, 3);
  } else if (listing == kVectors) {
    CMNDIC.HANDLE = dict::vector_dictionary_handle();
    DICGNV(w);
    entries = CMNDIC.NENTRY;
    if (entries == 0) return report_error(3408, 2, 3);
  } else if (listing != kMacros) {
    DICGNV(w);
    entries = CMNDIC.NENTRY;
    if (entries == 0) return report_error(3406, 2, 3);
  }

  // Only these listings work on selected entries. For DOCUMENTS and MACROS the array stays empty
  // and its cells are never touched.
  const bool takes_list = listing != kDocuments && listing != kMacros;
  std::int32_t selected = 0;
  std::int32_t list_handle = 0;
  // Any of the three words may introduce the list; which one was used makes no difference.
  if (takes_list && word_index(kSubcommands, 3) != 0) {
    in.next();
    if (is_delimiter(kEquals)) in.next();
    const std::int32_t ends[] = {kSlash};
    const OwnedList list = read_owned_variable_list(in, 3, ends);
    if (list.error) return;
    list_handle = list.handle;
    selected = list.count;
  } else if (!at_end()) {
    return report_error(3403, 3, 3);
  }
  // The selection: the list read, or every entry that is not the
  // continuation of a long string.
  WorkArray chosen = list_handle != 0 ? WorkArray(w, list_handle, selected) : WorkArray(w, takes_list ? entries : 0);
  if (takes_list && list_handle == 0) {
    if (!chosen.ok()) return report_error(3400, 2, 3);
    for (std::int32_t k = 1; k <= entries; ++k) {
      DICGET(&k, w);
      // A negative width marks the continuation of a long string. The array has room for all
      // entries, so the selection may end up shorter than the block.
      if (CMNDIC.WIDTH >= 0) chosen.cells()[selected++] = k;
    }
  }
  if (takes_list && selected == 0) return report_error(3404, 2, 3);
  if (takes_list && sorted) {
    WorkArray names(w, 2 * selected), order(w, selected), copy(w, selected);
    if (!names.ok() || !order.ok() || !copy.ok()) return report_error(3400, 2, 3);
    for (std::int32_t i = 0; i < selected; ++i)
      std::memcpy(names.bytes() + 8 * static_cast<std::ptrdiff_t>(i), entry_name(w, chosen.cells()[i]).data(), 8);
    const std::int32_t words = 2, unused = 0;
    GRSIA(&selected, names.bytes(), &words, &unused, order.cells());
    std::copy_n(chosen.cells(), selected, copy.cells());
    // The numbers are rearranged from a copy because the target is also the source. Entries 4, 7,
    // 9 named C, A, B give the order 2, 3, 1 and become 7, 9, 4. The writers then follow the array
    // and need not know about SORTED.
    for (std::int32_t i = 0; i < selected; ++i) chosen.cells()[i] = copy.cells()[order.cells()[i] - 1];
  }

  if (listing == kDocuments) {
    std::int32_t first = 1, pos = 0, len = 0;
    // This is checked before any heading is written, so a file without documents gives only the
    // message.
    if (!QDIDGT(&first, &pos, &len, w)) return report_error(3405, 3, 2);
  }
  if (listing != kNames && listing != kMacros) DPHEAD();
  switch (listing) {
    case kIndex: write_index(w, chosen.cells(), selected); break;
    case kLabels: write_labels(w, chosen.cells(), selected); break;
    case kVariables: write_variables(w, chosen.cells(), selected); break;
    case kDictionary:
      if (!write_dictionary(w, chosen.cells(), selected)) return report_error(3400, 2, 3);
      break;
    case kDocuments: write_documents(w); break;
    case kMacros: {
      // The strings stay here while the listing is written, because the name function hands out
      // views of their first 8 characters.
      const std::vector<std::string> macros = command::macro_hooks().definition_names(w);
      if (macros.empty()) {
        room(4);
        plain_line("There are currently no defined macros", 2);
        plain_line("", 2);
        return;
      }
      write_name_columns("Currently Defined Macros", static_cast<std::int32_t>(macros.size()),
                         [&](std::int32_t i) { return std::string_view(macros[static_cast<std::size_t>(i)]).substr(0, 8); });
      return;
    }
    default: {
      const std::string_view title = listing == kScratch   ? "Currently Defined Scratch Variables"
                                     : listing == kVectors ? "Currently Defined Vectors"
                                                           : "Currently Defined Variables";
      // The name is kept outside the function because the view it returns must outlive the call.
      // The next call overwrites it, which is fine since put has copied the text by then.
      std::array<char, 8> name{};
      write_name_columns(title, selected, [&](std::int32_t i) {
        name = entry_name(w, chosen.cells()[i]);
        return std::string_view(name.data(), 8);
      });
      return;
    }
  }
  // The listings by line leave the page finished behind them. The name listings have returned
  // above and do not come here.
  const std::int32_t new_page = -1;
  DSPLCK(&kListingUnit, &new_page);
}

}  // namespace

void write_display_line(std::string_view text, std::int32_t advance) {
  // The page is checked first, because this can turn it. Only afterwards does a full count of
  // lines left show that a new page needs the procedure heading and an empty line before the text.
  DSPLCK(&kListingUnit, &advance);
  if (lines_left() == CMNGLB.PAGLEN) {
    DPHEAD();
    room(1);
    plain_line("", 1);
  }
  std::array<char, kLineWidth> line;
  line.fill(' ');
  // The text is cut or padded with blanks to exactly 80 columns.
  std::memcpy(line.data(), text.data(), std::min<std::size_t>(text.size(), line.size()));
  plain_line({line.data(), line.size()}, advance);
}

void display_command(std::int32_t* w) {
  // A false result means that the command could not be run at all, and it gets the same message as
  // a missing work array. Errors inside run_display are reported there.
  if (!run_stacked_command(w, run_display)) report_error(3400, 2, 3);
}

}  // namespace zevo::command
