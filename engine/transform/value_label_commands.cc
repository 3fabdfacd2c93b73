// VALUE LABELS and ADD VALUE LABELS. Each group is a variable list (pairs
// of first and last entry in a workspace area) and a value-label list
// (9-word entries in another); VALUE LABELS stores the labels as one set
// that every listed variable shares, ADD VALUE LABELS merges them into each
// distinct old set once. Sets are shared through the dictionary's label
// file and value-label directory.
#include "engine/transform/value_label_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/command/raw_text.h"
#include "engine/kernel/listing_display.h"
#include "engine/memory/workspace_memory.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/stream_tokens.h"
#include "engine/transform/variable_definitions.h"
#include "engine/transform/variables.h"
#include "engine/transform/work_cells.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/parsing.h"

namespace zevo::transform {
namespace {

constexpr std::int32_t kNameTooLong = 4470;
constexpr std::int32_t kBadListStart = 4471;
constexpr std::int32_t kNoNameAfterTo = 4472;
constexpr std::int32_t kToWithoutName = 4473;
constexpr std::int32_t kNotFound = 4474;
constexpr std::int32_t kNotOrdinary = 4475;
// The first and second numbers let resolve() say which end of a range failed; a single name uses
// the two plain ones above.
constexpr std::int32_t kFirstNotFound = 4477;
constexpr std::int32_t kFirstNotOrdinary = 4478;
constexpr std::int32_t kSecondNotFound = 4480;
constexpr std::int32_t kSecondNotOrdinary = 4481;
constexpr std::int32_t kBackwardsRange = 4482;
constexpr std::int32_t kRangeListFull = 4483;
constexpr std::int32_t kLongString = 4484;
constexpr std::int32_t kOtherWidth = 4485;
constexpr std::int32_t kValueCut = 4486;
constexpr std::int32_t kWrongValueType = 4487;
constexpr std::int32_t kDuplicateValue = 4488;
constexpr std::int32_t kLabelListFull = 4489;
constexpr std::int32_t kLabelTooLong = 4490;
constexpr std::int32_t kLabelTooLongAfterClose = 4491;
constexpr std::int32_t kValueExpected = 4492;
constexpr std::int32_t kNoValueAfterOpen = 4493;
constexpr std::int32_t kNoCloseAfterValue = 4494;
constexpr std::int32_t kAllAfterNames = 4495;
constexpr std::int32_t kTextAfterAll = 4496;
constexpr std::int32_t kAllWithoutVariables = 4497;
constexpr std::int32_t kNoRoomToAdd = 441;

// An entry uses 8 bytes of value, 1 of length and 60 of text, 69 in all, rounded up to 72 bytes or
// 18 cells.
constexpr std::int32_t kEntryUnits = 9;  // 8-byte words of a value-label entry
constexpr std::int32_t kEntryBytes = kEntryUnits * 8;
constexpr std::int32_t kEntryCells = kEntryUnits * 2;
constexpr std::int32_t kLongestLabel = 60;
// A value has to fit the 8-byte value field of an entry, so variables wider than this are refused.
constexpr std::int32_t kShortString = 8;
constexpr std::int32_t kMessageUnit = 2;

void next_live_token(Workspace w) {
  std::uint8_t list_mode = 1;
  SSNXT3(&list_mode, cells(w));
}

// Cuts to eight characters and drops trailing blanks. An all-blank name becomes empty, because
// npos + 1 wraps to 0 and everything is erased.
std::string trimmed(std::string_view name) {
  std::string out(name.substr(0, std::min<std::size_t>(name.size(), 8)));
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// A workspace area obtained as the largest free block and cut to four
// fifths, then to what was used; given back when it goes.
class WorkArea {
 public:
  // One fifth is given back at once so that later requests find room while this area is held. The
  // size is kept even: 1004 cells become 803, then 802, while obtained_ stays 1004.
  explicit WorkArea(Workspace w) : w_(w) {
    const memory::Allocation a = memory::allocate(w_, 4, -1, 4);
    index_ = a.index;
    cells_ = a.got;
    obtained_ = a.got;
    if (index_ != 0 && cells_ > 4) cut(cells_ * 4 / 5 / 2 * 2);
  }
  // Exactly CELLS, or as many as the largest free block holds.
  WorkArea(Workspace w, std::int32_t cells) : w_(w) {
    // The result may be smaller than asked for, so the caller has to compare cells() with its
    // need.
    const memory::Allocation a = memory::allocate(w_, 4, cells, 4);
    index_ = a.index;
    cells_ = a.got;
    obtained_ = a.got;
  }
  // The release passes the current size, which is why cut() has to keep cells_ in step with what
  // it gave back.
  ~WorkArea() {
    if (index_ != 0) memory::release(w_, index_, 4, 4, cells_);
  }
  // A copy would release the same area a second time.
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  // Shrinks only: a size at or above the present one is ignored, and a request for 0 still leaves
  // 2 cells.
  void cut(std::int32_t cells) {
    cells = std::max(cells, 2);
    if (index_ == 0 || cells >= cells_) return;
    memory::keep_first(w_, index_, 4, cells, 4, cells_);
    cells_ = cells;
  }
  std::int32_t cells() const { return index_ == 0 ? 0 : cells_; }
  // The size before any cut, which read_labels() uses for its capacity; the memory beyond cells()
  // is no longer owned.
  std::int32_t obtained() const { return obtained_; }
  std::int32_t* ints() const { return reinterpret_cast<std::int32_t*>(w_.address(index_)); }
  char* bytes() const { return reinterpret_cast<char*>(w_.address(index_)); }

 private:
  Workspace w_;
  std::int32_t index_ = 0;
  std::int32_t cells_ = 0;
  std::int32_t obtained_ = 0;
};

// One value-label entry: the value, the length byte, the 60 characters.
char* entry_at(char* entries, std::int32_t k) { return entries + static_cast<std::ptrdiff_t>(k) * kEntryBytes; }
// Copied bytewise because an entry is plain char storage. For a string list the double is only a
// carrier of eight characters.
double entry_value(const char* entry) {
  double v;
  std::memcpy(&v, entry, 8);
  return v;
}

// The value identity of the duplicate test: numbers exactly (-0 is 0),
// strings by their bytes.
std::uint64_t value_key(double value, bool strings) {
  // Zero and minus zero compare equal but differ in their bits, so without this both would be
  // accepted as separate values. String bytes are left untouched.
  if (!strings && value == 0) value = 0;
  std::uint64_t key;
  std::memcpy(&key, &value, 8);
  return key;
}

// The reader of one group.
class Group {
 public:
  Group(Workspace w, bool add) : w_(w), add_(add) {}
  void run();

 private:
  enum class Class { kName, kTo, kAll, kOther };
  // The reserved words are tested before names, so TO and ALL win if a token could pass as both.
  Class classify() const {
    if (at_reserved(kToCode)) return Class::kTo;
    if (at_reserved(kAllCode)) return Class::kAll;
    return at_name() ? Class::kName : Class::kOther;
  }
  void read_variables(WorkArea& ranges);
  void resolve(WorkArea& ranges, const std::string& first, const std::string& second);
  void item_error(std::int32_t number, std::string_view name);
  void read_labels(WorkArea& labels);
  bool take_value(WorkArea& labels, std::int32_t capacity, bool& dropped);
  void read_label(WorkArea& labels, bool dropped, bool after_close);
  // Stops on the slash without consuming it; the next group's read_variables() steps over it.
  void skip_group() {
    while (!at_end() && !at_delimiter(kSlashCode)) next_live_token(w_);
  }
  void replace_labels(const WorkArea& ranges, WorkArea& labels);
  bool add_labels(const WorkArea& ranges, WorkArea& labels, std::int32_t* old_refs, std::int32_t* new_refs);
  bool merge(char* fresh, std::int32_t fresh_count, char* old, std::int32_t old_count);
  std::int32_t variables_covered(const WorkArea& ranges) const;
  void store_reference(std::int32_t n, std::int32_t reference);

  Workspace w_;
  bool add_;
  // Number of first/last pairs in use; each pair takes two cells of the range area.
  std::int32_t range_count_ = 0;
  std::int32_t range_capacity_ = 0;
  // Zero for numeric, else the string width from 1 to 8. The first accepted variable sets it; with
  // none accepted it stays 0 and the values are read as numbers.
  std::int32_t list_type_ = 0;
  bool first_variable_ = true;
  std::int32_t label_count_ = 0;
  // Keys of the values seen in this group only, so the same value may return after a slash.
  std::unordered_set<std::uint64_t> values_;
};

void Group::item_error(std::int32_t number, std::string_view name) {
  report_compile_error(number, 2, 2);
  const std::string line = ">The error is associated with '" + trimmed(name) + "'";
  kernel::display_line(kMessageUnit, 0, line);
  kernel::page_check(kMessageUnit, 1);
  kernel::display_line(kMessageUnit, 1, "");
}

// TRVLVR.
void Group::read_variables(WorkArea& ranges) {
  range_capacity_ = ranges.cells() / 2;
  std::int32_t state = 1;  // 1 start, 2 after an item, 3 after a name, 4 after name TO, 5 after ALL
  std::string kept;
  // Steps past the token the group starts on, which for a later group is the slash that ended the
  // one before. A slash at the very end thus gives an empty group without an error.
  next_live_token(w_);
  for (;;) {
    const Class c = classify();
    bool again = false;
    // The length is cut in the token itself, before its text is taken, so the shortened name is
    // looked up and reading goes on.
    if (c == Class::kName && CMNSYM.LENGTH > 8) {
      report_compile_error(kNameTooLong, 3, 2);
      CMNSYM.LENGTH = 8;
    }
    const std::string name = c == Class::kName ? std::string(token_text()) : std::string();
    // A name is held back until the next token shows whether a range follows: A TO B runs through
    // states 1, 3, 4 and 2 and resolves once, as the pair A, B.
    switch (state) {
      case 1:
      case 2:
        if (c == Class::kName) {
          kept = name;
          state = 3;
        } else if (c == Class::kTo) {
          report_compile_error(kToWithoutName, 3, 2);
        } else if (c == Class::kAll) {
          if (state == 2) {
            report_compile_error(kAllAfterNames, 3, 2);
            break;
          }
          // ALL is handled as a range from the name of entry 1 to that of the last variable, so it
          // gets the same width checks as a written range.
          CMNTLC.CURARE = kDictionaryArea;
          DICGNV(cells(w_));
          if (CMNDIC.HANDLE == 0 || CMNDIC.NVARS == 0) {
            report_compile_error(kAllWithoutVariables, 3, 2);
          } else {
            std::int32_t one = 1;
            DICGET(&one, cells(w_));
            const std::string first = trimmed(std::string_view(CMADIC.NAME, 8));
            resolve(ranges, first, trimmed(last_variable_name(w_)));
          }
          state = 5;
        } else if (state == 1 && !at_end() && !at_delimiter(kSlashCode)) {
          report_compile_error(kBadListStart, 3, 2);
        }
        break;
      case 3:
        if (c == Class::kTo) {
          state = 4;
        } else if (c == Class::kAll) {
          // State 3 and the kept name remain, so the name is still resolved when the next token is
          // not ALL.
          report_compile_error(kAllAfterNames, 3, 2);
        } else {
          // The name stood alone. The token that showed this is not consumed but goes through the
          // loop again in state 2: in A B, the B resolves A and is then kept itself.
          resolve(ranges, kept, kept);
          again = true;
          state = 2;
        }
        break;
      case 4:
        if (c == Class::kName) {
          resolve(ranges, kept, name);
          state = 2;
        } else if (c == Class::kAll) {
          report_compile_error(kAllAfterNames, 3, 2);
        } else {
          // A range without its end falls back to its first name, and the offending token is
          // looked at again.
          resolve(ranges, kept, kept);
          report_compile_error(kNoNameAfterTo, 3, 2);
          again = true;
          state = 2;
        }
        break;
      case 5:
        if (c != Class::kOther) report_compile_error(kTextAfterAll, 3, 2);
        break;
    }
    if (again) continue;
    // The token that ends the list stays current, because read_labels() starts from it.
    if (c == Class::kOther) return;
    next_live_token(w_);
  }
}

// TRVLRG: one name (FIRST equal to SECOND) or one range.
void Group::resolve(WorkArea& ranges, const std::string& first, const std::string& second) {
  // A TO A also counts as a single name and is reported with the single-name errors.
  const bool single = first == second;
  const auto look_up = [&](const std::string& name, std::int32_t not_found, std::int32_t not_ordinary) {
    if (area_of(name) != kDictionaryArea) {
      item_error(not_ordinary, name);
      return 0;
    }
    std::int32_t n = 0;
    // Without an open dictionary n stays 0 and the name is reported as not found. The key is
    // padded because the search is given a length of eight.
    if (CMNDIC.HANDLE != 0) {
      std::string key = name;
      key.resize(8, ' ');
      DICSCH(&n, key.data(), 8, cells(w_));
    }
    if (n == 0) item_error(not_found, name);
    return n;
  };
  std::int32_t a = 0, b = 0;
  if (single) {
    a = b = look_up(first, kNotFound, kNotOrdinary);
    if (a == 0) return;
  } else {
    // Both ends are looked up before either is judged, so one pass reports errors in both.
    a = look_up(first, kFirstNotFound, kFirstNotOrdinary);
    b = look_up(second, kSecondNotFound, kSecondNotOrdinary);
    // A reversed range shrinks to its first name: entries 5 TO 2 leave only entry 5.
    if (a != 0 && b != 0 && b < a) {
      item_error(kBackwardsRange, second);
      b = a;
    }
    // When one end is missing, the other is used alone; with both missing nothing is added.
    if (a == 0) a = b;
    if (b == 0) b = a;
    if (a == 0) return;
  }
  // A full list does not stop the loop below: the variables are still checked and may set the list
  // type, but no pair is stored.
  const bool full = range_count_ >= range_capacity_;
  if (full) item_error(kRangeListFull, first);
  bool opened = false;
  for (std::int32_t n = a; n <= b; ++n) {
    DICGET(&n, cells(w_));
    const std::int32_t width = CMNDIC.WIDTH;
    if (width < 0) continue;  // a long string's continuation
    if (width > kShortString) {
      item_error(kLongString, std::string_view(CMADIC.NAME, 8));
      continue;
    }
    // The first usable variable fixes the type for the whole group, not only for this item.
    if (first_variable_) {
      list_type_ = width;
      first_variable_ = false;
    } else if (width != list_type_) {
      item_error(kOtherWidth, std::string_view(CMADIC.NAME, 8));
      continue;
    }
    if (full) continue;
    // The pair runs from the first to the last accepted entry and may enclose refused ones. With
    // numeric 3 and 5 around string 4 it is (3, 5), so whoever walks the pairs must test WIDTH
    // again.
    std::int32_t* pair = ranges.ints() + 2 * range_count_;
    if (!opened) {
      pair[0] = n;
      opened = true;
    }
    pair[1] = n;
  }
  // An item with no accepted variable uses up no pair.
  if (opened) ++range_count_;
}

// Takes the current number or string as a value; false when the list is
// full (reported; the group ends).
bool Group::take_value(WorkArea& labels, std::int32_t capacity, bool& dropped) {
  const bool strings = list_type_ > 0;
  const bool string_token = CMNSYM.TYPE == blocks::kString;
  dropped = false;
  double value = 0;
  // A value of the wrong type returns true with dropped set, so its label is still read past and
  // the group continues.
  if (strings != string_token) {
    report_compile_error(kWrongValueType, 3, 2);
    dropped = true;
    return true;
  }
  if (strings) {
    std::string_view text = token_text();
    std::size_t length = text.size();
    while (length > 0 && text[length - 1] == ' ') --length;
    // Trailing blanks were already discounted, so only real characters trigger the error. With
    // width 3, 'ABCDE' is reported and kept as 'ABC'.
    if (static_cast<std::int32_t>(length) > list_type_) {
      report_compile_error(kValueCut, 3, 2);
      length = static_cast<std::size_t>(list_type_);
    }
    // Blank padding to eight bytes gives equal strings equal keys, whatever trailing blanks were
    // typed.
    char bytes[8];
    std::memset(bytes, ' ', 8);
    std::memcpy(bytes, text.data(), std::min<std::size_t>(length, 8));
    std::memcpy(&value, bytes, 8);
  } else {
    value = CMNSYM.VALUE;
  }
  // The first label of a value wins. Cut strings can collide too: at width 3 'ABCD' and 'ABCE'
  // both become 'ABC', and the second is dropped.
  if (!values_.insert(value_key(value, strings)).second) {
    report_compile_error(kDuplicateValue, 3, 2);
    dropped = true;
    return true;
  }
  if (label_count_ >= capacity) {
    report_compile_error(kLabelListFull, 3, 2);
    return false;
  }
  // The count rises before the label is read, so read_label() finds the entry at label_count_ - 1.
  // The zero length makes the entry complete even if no label follows.
  char* entry = entry_at(labels.bytes(), label_count_++);
  std::memset(entry, ' ', kEntryBytes);
  std::memcpy(entry, &value, 8);
  entry[8] = 0;
  return true;
}

void Group::read_label(WorkArea& labels, bool dropped, bool after_close) {
  std::int32_t length = command::read_label("(/");
  if (at_end()) length = 0;
  if (length > kLongestLabel) {
    report_compile_error(after_close ? kLabelTooLongAfterClose : kLabelTooLong, 3, 2);
    length = kLongestLabel;
  }
  // The text had to be read to get past it, but no entry was made for it; storing it would
  // overwrite the label of the previous value.
  if (dropped) return;
  char* entry = entry_at(labels.bytes(), label_count_ - 1);
  entry[8] = static_cast<char>(length);
  std::memcpy(entry + 9, CMASYM.TEXT, static_cast<std::size_t>(length));
}

// TRVLST, from the current token.
void Group::read_labels(WorkArea& labels) {
  // Both forms give four fifths of the obtained area in 18-cell entries: for 1800 cells, 7200 / 45
  // / 2 is 80, and 1440 / 18 is 80 as well.
  const std::int32_t capacity = add_ ? labels.obtained() * 4 / 45 / 2 : labels.cells() / kEntryCells;
  std::int32_t state = 1;  // 1 expecting a value, 2 after "(", 3 after "(value"
  bool dropped = false;
  for (;;) {
    const bool value = at_number() || CMNSYM.TYPE == blocks::kString;
    const bool open = at_delimiter(kOpenCode), close = at_delimiter(kCloseCode);
    const bool end = at_end() || at_delimiter(kSlashCode);
    if (state == 1) {
      if (end) return;
      if (open) {
        state = 2;
      } else if (value) {
        // A full list ends only the reading; the labels taken so far are still applied by run().
        if (!take_value(labels, capacity, dropped)) return skip_group();
        read_label(labels, dropped, false);
        if (at_end()) return;
      } else {
        report_compile_error(kValueExpected, 3, 2);
        return skip_group();
      }
    } else if (state == 2) {
      if (!value) {
        report_compile_error(kNoValueAfterOpen, 3, 2);
        return skip_group();
      }
      if (!take_value(labels, capacity, dropped)) return skip_group();
      state = 3;
    } else {
      // The value was entered on the previous token, so if the closing parenthesis is missing it
      // remains in the list with an empty label.
      if (!close) {
        report_compile_error(kNoCloseAfterValue, 3, 2);
        return skip_group();
      }
      read_label(labels, dropped, true);
      // Returning here keeps the loop from reading a token beyond the end.
      if (at_end()) return;
      state = 1;
    }
    next_live_token(w_);
  }
}

void Group::store_reference(std::int32_t n, std::int32_t reference) {
  // The entry is loaded again because the label routines share CMNDIC; only its label reference is
  // then changed before it is stored.
  CMNTLC.CURARE = kDictionaryArea;
  load_variable(w_, n);
  CMNDIC.VLSNUM = reference;
  if (store_variable(w_, n, 0) != 0) report_variable_change(w_, kDictionaryArea, n);
}

// TRVLPT.
void Group::replace_labels(const WorkArea& ranges, WorkArea& labels) {
  // With no labels read the reference stays 0, which detaches the listed variables from their old
  // set.
  std::int32_t reference = 0;
  if (label_count_ > 0) {
    std::int32_t count = label_count_, units = kEntryUnits;
    if (count > 1) VLBSRT(labels.bytes(), &count, &units);
    CMNDIC.VLSCNT = 0;
    std::uint8_t newset = 0;
    VLBPTL(cells(w_), &count, &count, &units, labels.bytes(), &newset);
    VLBPDE(cells(w_));
    // Saved at once, because the DICGET calls below replace the fields of CMNDIC.
    reference = CMNDIC.VLSNUM;
  }
  for (std::int32_t r = 0; r < range_count_; ++r) {
    for (std::int32_t n = ranges.ints()[2 * r]; n <= ranges.ints()[2 * r + 1]; ++n) {
      DICGET(&n, cells(w_));
      // Passes over entries that lie inside a pair but were refused by resolve(), and
      // continuations of long strings.
      if (CMNDIC.WIDTH != list_type_) continue;
      store_reference(n, reference);
    }
  }
}

// TRVLCT.
std::int32_t Group::variables_covered(const WorkArea& ranges) const {
  // Counts dictionary entries, refused ones included, since add_labels() uses one slot for each:
  // the pair (3, 5) gives 3. A reversed pair makes the total 0, and run() then adds nothing.
  std::int32_t total = 0;
  for (std::int32_t r = 0; r < range_count_; ++r) {
    const std::int32_t first = ranges.ints()[2 * r], last = ranges.ints()[2 * r + 1];
    if (last < first) return 0;
    total += last - first + 1;
  }
  return total;
}

// TRVLMG: FRESH and OLD, both ascending by value, merged (a new label
// replaces an old one of the same value) and handed to VLBPTL in pieces of
// what the work area holds.
bool Group::merge(char* fresh, std::int32_t fresh_count, char* old, std::int32_t old_count) {
  const bool strings = list_type_ > 0;
  // Strings must match in all eight bytes, while numbers within EPS count as one value.
  const auto same = [&](const char* a, const char* b) {
    if (strings) return std::memcmp(a, b, 8) == 0;
    return std::fabs(entry_value(a) - entry_value(b)) <= CMNMCH.EPS;
  };
  // The first pass only counts, as the total is needed for the area and for each hand-over. Fresh
  // 1, 3 and old 2, 3 give 3. Its branches must match those of the second pass.
  std::int32_t total = 0;
  for (std::int32_t i = 0, j = 0; i < fresh_count || j < old_count; ++total) {
    if (i == fresh_count) {
      ++j;
    } else if (j == old_count) {
      ++i;
    } else if (same(entry_at(fresh, i), entry_at(old, j))) {
      ++i, ++j;
    } else if (entry_value(entry_at(old, j)) < entry_value(entry_at(fresh, i))) {
      ++j;
    } else {
      ++i;
    }
  }
  WorkArea area(w_, total * kEntryCells);
  // The area may hold less than the total: 10 entries with room for 4 go out as 4, 4 and 2. Only
  // room for none is a failure.
  const std::int32_t room = area.cells() / kEntryCells;
  if (room == 0) return false;
  std::int32_t units = kEntryUnits, held = 0;
  // Declared outside the lambda so that its value carries over from one piece to the next.
  std::uint8_t newset = 0;
  CMNDIC.VLSCNT = 0;
  const auto hand_over = [&] {
    VLBPTL(cells(w_), &total, &held, &units, area.bytes(), &newset);
    held = 0;
  };
  for (std::int32_t i = 0, j = 0; i < fresh_count || j < old_count;) {
    const char* next = nullptr;
    if (i == fresh_count) {
      next = entry_at(old, j++);
    } else if (j == old_count) {
      next = entry_at(fresh, i++);
    } else if (same(entry_at(fresh, i), entry_at(old, j))) {
      next = entry_at(fresh, i++);
      ++j;
    } else if (entry_value(entry_at(old, j)) < entry_value(entry_at(fresh, i))) {
      next = entry_at(old, j++);
    } else {
      next = entry_at(fresh, i++);
    }
    std::memcpy(entry_at(area.bytes(), held++), next, kEntryBytes);
    if (held == room) hand_over();
  }
  // Sends the last partial piece; after an exact multiple of room nothing is held and no empty
  // piece goes out.
  if (held > 0) hand_over();
  return true;
}

// TRVLAD. False when the old labels of a variable or a merge found no
// workspace; a variable whose old labels do not fit keeps them and the
// others go on.
bool Group::add_labels(const WorkArea& ranges, WorkArea& labels, std::int32_t* old_refs, std::int32_t* new_refs) {
  bool short_of_room = false;
  std::int32_t count = label_count_, units = kEntryUnits;
  // Sorted once before the loop, because each merge() relies on ascending fresh labels.
  VLBSRT(labels.bytes(), &count, &units);
  std::int32_t k = 0;
  for (std::int32_t r = 0; r < range_count_; ++r) {
    // The slot k advances with each entry, also through the continue statements, so the slots stay
    // in line with the count of variables_covered().
    for (std::int32_t n = ranges.ints()[2 * r]; n <= ranges.ints()[2 * r + 1]; ++n, ++k) {
      DICGET(&n, cells(w_));
      old_refs[k] = -1;
      new_refs[k] = 0;
      if (CMNDIC.WIDTH != list_type_) continue;
      const std::int32_t old = CMNDIC.VLSNUM;
      old_refs[k] = old;
      // Each distinct old set is merged once.
      const std::int32_t* earlier = std::find(old_refs, old_refs + k, old);
      // Old references 7, 0, 7, 0 need two new sets; the third and fourth variables reuse them.
      // Variables without labels share the reference 0 and so end up sharing one set.
      if (earlier != old_refs + k) {
        new_refs[k] = new_refs[earlier - old_refs];
        store_reference(n, new_refs[k]);
        continue;
      }
      CMNDIC.VLSCNT = 0;
      if (old > 0) VLBGDE(cells(w_));
      const std::int32_t old_count = old > 0 ? CMNDIC.VLSCNT : 0;
      if (old_count > 0) {
        WorkArea area(w_, old_count * kEntryCells);
        // The old labels must all be in memory at once, so a smaller area is no use here, unlike
        // in merge().
        if (area.cells() / kEntryCells < old_count) {
          kernel::page_check(kMessageUnit, 1);
          kernel::display_line(kMessageUnit, 1,
                               "***Warning:  insufficent space to  add value labels for variable '" +
                                   trimmed(std::string_view(CMADIC.NAME, 8)) + "'");
          // Recording the old reference lets later variables with the same set find it and keep
          // their labels too.
          new_refs[k] = old;
          CMNTPM.CMDERR = std::max<std::uint8_t>(CMNTPM.CMDERR, 1);
          short_of_room = true;
          continue;
        }
        // The label file is positioned once; the loop then reads the old labels one after another
        // from there.
        std::int32_t handle = CMNGLB.LABFIL, at = CMNDIC.VLSPOS;
        FVPNT(&handle, &at);
        for (std::int32_t i = 0; i < old_count; ++i) {
          char* entry = entry_at(area.bytes(), i);
          std::memset(entry, ' ', kEntryBytes);
          double value = 0;
          // Position 10 counts from 1, so the text lands at entry + 9, just where read_label()
          // puts a new one.
          std::int32_t start = 10, most = kLongestLabel, length = 0;
          VLBGNN(&value, entry, &start, &most, &length);
          std::memcpy(entry, &value, 8);
          entry[8] = static_cast<char>(std::min(length, kLongestLabel));
        }
        // Stops at once; variables handled earlier keep their new references.
        if (!merge(labels.bytes(), label_count_, area.bytes(), old_count)) return false;
      } else {
        std::uint8_t newset = 0;
        // With no old labels there is nothing to merge, and the sorted new ones form the set by
        // themselves.
        VLBPTL(cells(w_), &count, &count, &units, labels.bytes(), &newset);
      }
      VLBPDE(cells(w_));
      new_refs[k] = CMNDIC.VLSNUM;
      store_reference(n, new_refs[k]);
    }
  }
  return !short_of_room;
}

void Group::run() {
  bool add_failed = false;
  {
    WorkArea ranges(w_);
    // Variables come first because their type decides how the values are read. The range area is
    // then cut to what was used, leaving more for the label area.
    read_variables(ranges);
    ranges.cut(2 * range_count_);
    WorkArea labels(w_);
    read_labels(labels);
    labels.cut(kEntryCells * std::max(label_count_, 1));
    if (!add_) {
      // Without an accepted variable the labels have been read and checked, but nothing is stored.
      if (range_count_ > 0) replace_labels(ranges, labels);
    } else {
      const std::int32_t variables = variables_covered(ranges);
      if (variables > 0 && label_count_ > 0) {
        WorkCells old_refs(w_, variables), new_refs(w_, variables);
        add_failed = !old_refs.ok() || !new_refs.ok() ||
                     !add_labels(ranges, labels, old_refs.data(), new_refs.data());
      }
    }
  }
  // Reported after the inner block has closed, when the work areas have been given back.
  if (add_failed) report_compile_error(kNoRoomToAdd, 2, 2);
}

void compile_labels(Workspace w, bool add) {
  while (!at_end()) {
    // Each group gets a new reader, so list type, counts and seen values start afresh after a
    // slash.
    Group group(w, add);
    group.run();
  }
}

}  // namespace

void compile_value_labels(Workspace w, std::int32_t, std::int32_t) { compile_labels(w, false); }

void compile_add_value_labels(Workspace w, std::int32_t, std::int32_t) { compile_labels(w, true); }

}  // namespace zevo::transform
