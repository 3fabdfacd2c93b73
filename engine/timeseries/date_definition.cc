// The date definition of the working file: which variables carry the case
// dates (found by their fixed names), read at start-up (TGGDVR) and merged
// with the dictionary after every command that may have changed it
// (CHKDDT); the quarter-month relation and the date-label layout derived
// from it; the system file's date record; and the taking out of old date
// and series variables before a procedure replaces them.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/timeseries/series_pass.h"
#include "engine/timeseries/time_series.h"
#include "zevo/dictionary.h"
#include "zevo/output.h"

namespace zevo::ts {
namespace {

constexpr std::int32_t kVariableGone = 15021;
constexpr std::int32_t kGroupsMixed = 15022;
constexpr std::int32_t kDateVariablesHeading = 15023;
constexpr std::int32_t kPeriodsCancelled = 15028;
constexpr std::int32_t kComponentIsText = 15036;
constexpr std::int32_t kDateTextIsNumeric = 15037;
constexpr std::int32_t kTsetVariableGone = 15038;
constexpr std::int32_t kPeriodsCancelledByChange = 15316;
constexpr std::int32_t kSeriesUnderTemporary = 561;
constexpr std::int32_t kVariableUnderTemporary = 571;
constexpr std::int32_t kListing = 1;

// A name's dictionary number (0 when absent) and its string width.
struct Lookup {
  std::int32_t number = 0;
  std::int32_t width = 0;
};

// The name is cut or blank-padded to the eight characters the dictionary search takes. An absent
// name comes back with width 0, the same as a numeric variable, so the width says nothing unless
// the number is positive.
Lookup look_up(std::string_view name, std::int32_t* w) {
  char field[8];
  std::memset(field, ' ', 8);
  std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), 8));
  Lookup found;
  DICSCH(&found.number, field, 8, w);
  if (found.number > 0) found.width = CMNDIC.WIDTH;
  return found;
}

std::string_view component_name(std::int32_t id) { return kComponents[id].name; }

void print_line(const std::string& text, std::int32_t carriage) {
  const std::int32_t unit = kListing, len = static_cast<std::int32_t>(text.size());
  PRTLCC(&unit, &carriage, text.data(), len, &len);
}

// TGGDVR's line naming a variable in columns 29-36.
void print_name_line(std::string_view name) {
  std::string line = "Time-Series Date Variable:";
  line.resize(28, ' ');
  line += std::string(name.substr(0, 8));
  line.resize(36, ' ');
  print_line(line, 2);
}

// One position of a definition being built.
struct Entry {
  std::int32_t id = 0;
  std::int32_t number = 0;
  std::int32_t step = 0;
  double offset = 0;
  char name[8];
};

// The positions of a definition, held without allocation: CHKDDT runs
// after every command.
class Entries {
 public:
  // An entry beyond the capacity is ignored. Entries count from 0 here, while the block arrays
  // they come from and go to count positions from 1.
  void push_back(const Entry& e) {
    if (n_ < kCapacity) entries_[n_++] = e;
  }
  void clear() { n_ = 0; }
  bool empty() const { return n_ == 0; }
  const Entry* begin() const { return entries_.data(); }
  const Entry* end() const { return entries_.data() + n_; }

 private:
  static constexpr std::size_t kCapacity = blocks::kDatePositions;
  std::array<Entry, kCapacity> entries_{};
  std::size_t n_ = 0;
};

Entry fresh_entry(std::int32_t id, std::int32_t number, bool first_position) {
  Entry e;
  e.id = id;
  e.number = number;
  // The leading component has nothing above it to wrap within, so it steps by 1: QUARTER_ alone
  // gets step 1, but QUARTER_ after YEAR_ gets 4.
  e.step = first_position && id != kDateText ? 1 : kComponents[id].subperiods;
  // The offset brings the lowest value of a component to 1: HOUR_ starts at 0 and gets offset 1,
  // MONTH_ starts at 1 and gets 0.
  e.offset = 1 - lowest_value(id);
  blocks::set_text(e.name, component_name(id));
  return e;
}

Entry entry_at(std::int32_t p) {
  Entry e;
  e.id = CMNTIM.DATE_COMP[p];
  e.number = CMNTIM.DATE_VAR_NUM[p];
  e.step = CMNTIM.DATE_STEP[p];
  e.offset = CMXTIM.COMP_OFFSET[p];
  std::memcpy(e.name, CMATIM.DATE_VAR_NAME[p], 8);
  return e;
}

// Installs ENTRIES (numeric components first, DATE_ last) as the definition.
void install(const Entries& entries) {
  // Every position is cleared first, so a shorter definition leaves nothing of a longer one
  // behind. Position 0 is outside this loop: DATE_STEP[0] keeps its value, and callers that need
  // another one set it themselves.
  for (std::int32_t p = 1; p <= blocks::kDatePositions; ++p) {
    CMNTIM.DATE_VAR_NUM[p] = CMNTIM.DATE_COMP[p] = CMNTIM.DATE_STEP[p] = 0;
    CMXTIM.COMP_OFFSET[p] = 0;
    std::memset(CMATIM.DATE_VAR_NAME[p], ' ', 8);
  }
  std::int32_t n = 0, p = 0;
  CMNTIM.DATE_VAR_NUM[0] = 0;
  // Here p counts all positions and n the numeric ones. YEAR_, MONTH_, DATE_ give DATE_VAR_COUNT 3
  // and DATE_COMP_COUNT 2, with the number of DATE_ repeated in DATE_VAR_NUM[0]. DATE_ must come
  // last because the readers of the definition take positions 1 to DATE_COMP_COUNT as the numeric
  // components.
  for (const Entry& e : entries) {
    if (++p > blocks::kDatePositions) break;
    CMNTIM.DATE_VAR_NUM[p] = e.number;
    CMNTIM.DATE_COMP[p] = e.id;
    CMNTIM.DATE_STEP[p] = e.step;
    CMXTIM.COMP_OFFSET[p] = e.offset;
    std::memcpy(CMATIM.DATE_VAR_NAME[p], e.name, 8);
    if (e.id == kDateText)
      CMNTIM.DATE_VAR_NUM[0] = e.number;
    else
      ++n;
  }
  CMNTIM.DATE_VAR_COUNT = std::min<std::int32_t>(p, blocks::kDatePositions);
  CMNTIM.DATE_COMP_COUNT = n;
  // DATE_ alone does not put dates in effect; at least one numeric component is needed.
  CMNTIM.DATES_IN_EFFECT = n >= 1;
}

Entries current_entries() {
  Entries entries;
  // The count lives in a shared block, so it is clamped before it is used as an index.
  const std::int32_t count = std::clamp(CMNTIM.DATE_VAR_COUNT, 0, blocks::kDatePositions);
  for (std::int32_t p = 1; p <= count; ++p) entries.push_back(entry_at(p));
  return entries;
}

// Derived state after a change: the periodicity unless it was set, the
// quarter-month relation and the label layout.
void derive() {
  // Needs the definition already installed, since all three steps read the block positions. A
  // periodicity that was set explicitly survives the change.
  if (!CMNTIM.PERIOD_EXPLICIT) CMNTIM.PERIODICITY = derived_periodicity();
  relate_quarters_and_months();
  lay_out_label();
}

bool periods_off() {
  // Both calls are made before the results are combined; joining them directly with || would leave
  // the use range on whenever the first one returned true.
  const bool predict = predict_off();
  const bool use = use_off();
  return predict || use;
}

}  // namespace

// Works in stages: carry out a pending drop, refresh the stored variable numbers, rebuild the
// definition from the fixed names if there is none, check the types, install, derive and send.
// With first set, the stored definition is not consulted and the rebuild is certain.
void read_definition(bool first, std::int32_t* w) {
  // A drop requested earlier is done before any lookup, so the old definition cannot be matched
  // again below. Clearing the flag makes the request act once.
  if (CMXTIM.DROP_DATES) {
    dates_off();
    predict_off();
    use_off();
    CMNTIM.TSET_VAR_NUM = 0;
    blocks::blank(CMATIM.TSET_VAR_NAME);
    CMNTIM.PERIOD_EXPLICIT = 0;
    CMXTIM.DROP_DATES = 0;
  }
  bool gone = false, mixed = false, text_component = false, numeric_text = false;
  bool renumbered = false, rebuilt = false;
  if (!first) {
    const std::int32_t count = std::clamp(CMNTIM.DATE_VAR_COUNT, 0, blocks::kDatePositions);
    for (std::int32_t p = 1; p <= count; ++p) {
      const std::string_view name(CMATIM.DATE_VAR_NAME[p], 8);
      const std::int32_t number = look_up(name, w).number;
      // A variable can keep its name and move to another number, for instance when the dictionary
      // is reordered. That is no error, but the dates have to be sent again.
      if (number != CMNTIM.DATE_VAR_NUM[p]) renumbered = true;
      CMNTIM.DATE_VAR_NUM[p] = number;
      if (number == 0) {
        gone = true;
        report(kVariableGone, 1, 2);
        print_name_line(name);
      }
    }
    if (std::string_view(CMATIM.TSET_VAR_NAME, 8) != "        ") {
      CMNTIM.TSET_VAR_NUM = look_up(std::string_view(CMATIM.TSET_VAR_NAME, 8), w).number;
      if (CMNTIM.TSET_VAR_NUM == 0) report(kTsetVariableGone, 1, 2);
    }
    // This waits until the loop is over, so that each missing variable is still reported by name.
    if (gone) dates_off();
  }
  Entries entries = current_entries();
  if (first || entries.empty()) {
    rebuilt = true;
    entries.clear();
    CMNTIM.DATE_STEP[0] = 1;
    bool calendar = false;
    // Ids run from calendar to week components, so the calendar group wins when both are present:
    // with YEAR_, MONTH_ and DAY_ in the file, DAY_ is left out. CYCLE_ and OBS_ belong to neither
    // group and are accepted beside both.
    for (std::int32_t id = kCycle; id <= kObs; ++id) {
      const Lookup found = look_up(component_name(id), w);
      if (found.number == 0) continue;
      if (is_week(id) && calendar) {
        // However many week components are left out, the message appears once.
        if (!mixed) report(kGroupsMixed, 1, 2);
        mixed = true;
        continue;
      }
      calendar = calendar || is_calendar(id);
      entries.push_back(fresh_entry(id, found.number, entries.empty()));
    }
    const Lookup date = look_up(component_name(kDateText), w);
    if (date.number != 0) entries.push_back(fresh_entry(kDateText, date.number, false));
  }
  // The types, on both paths: DATE_ must be text, the others numeric.
  Entries checked;
  bool dropped_all = false;
  for (const Entry& e : entries) {
    const Lookup found = look_up(std::string_view(e.name, 8), w);
    if (e.id == kDateText) {
      // A numeric DATE_ costs only itself; the numeric components stay in the definition.
      if (found.width == 0) {
        numeric_text = true;
        report(kDateTextIsNumeric, 1, 2);
        continue;
      }
    } else if (found.width != 0) {
      text_component = true;
      report(kComponentIsText, 1, 2);
      print_name_line(std::string_view(e.name, 8));
      // One text component discards the whole definition, DATE_ included, but the loop goes on so
      // that each offending variable is named.
      dropped_all = true;
      continue;
    }
    checked.push_back(e);
  }
  if (dropped_all) checked.clear();
  install(checked);
  if (rebuilt && !checked.empty()) {
    print_line("", 1);
    report(kDateVariablesHeading, 4, 1);
    std::string names;
    for (const Entry& e : checked) {
      if (!names.empty()) names += ' ';
      names += std::string(component_name(e.id));
    }
    names.resize(std::min<std::size_t>(names.size(), 80));
    print_line(names, 2);
    const std::int32_t lines = 3;
    LINECT(&lines);
  }
  const bool errors = gone || mixed || text_component || numeric_text;
  // periods_off is called for its effect as well as its result: after an error the predict and use
  // periods are switched off, and the message appears only if one of the two calls returned true.
  if (errors && periods_off()) report(kPeriodsCancelled, 1, 2);
  CMNTIM.DATES_IN_EFFECT = CMNTIM.DATE_COMP_COUNT >= 1;
  derive();
  // Dates are sent only from an error-free reading that built a definition or found changed
  // variable numbers; otherwise there is nothing new to pass on.
  if (!errors && ((rebuilt && !checked.empty()) || renumbered)) {
    send_dates();
    if (CMNTIM.USE_START_SET || CMNTIM.USE_END_SET) send_use();
  }
}

// Gives each component a state by comparing the dictionary with the stored definition, then builds
// the merged definition from those states. If nothing differs, the definition, the periods and the
// label are left alone, which matters because this runs after every command.
void check_definition(std::int32_t* w) {
  // kNew is a component found in the dictionary but not in the definition, kKept one found in
  // both.
  enum State { kAbsent, kNew, kKept };
  std::array<Lookup, 12> found{};
  std::array<State, 12> state{};
  for (std::int32_t id = 1; id <= blocks::kDateComponents; ++id) {
    found[id] = look_up(component_name(id), w);
    state[id] = found[id].number != 0 ? kNew : kAbsent;
  }
  bool changed = false;
  const Entries old = current_entries();
  // These pointers refer into old, which must stay unchanged until the merged entries have been
  // built.
  std::array<const Entry*, 12> old_entry{};
  for (const Entry& e : old) {
    // An id outside the table cannot index the state arrays. It is passed over and counts as a
    // change, so the reinstalled definition no longer has it.
    if (e.id < 1 || e.id > blocks::kDateComponents) {
      changed = true;
      continue;
    }
    old_entry[e.id] = &e;
    if (state[e.id] == kNew)
      state[e.id] = kKept;
    else
      changed = true;  // lost
  }
  // The group (calendar or week) of the definition, else of the file.
  int group = 0;  // 1 calendar, 2 week
  // The first kept entry decides alone. If it is in neither group, as CYCLE_ is, group stays 0 and
  // the next loop looks at the file's variables instead.
  for (const Entry& e : old) {
    if (state[e.id] != kKept) continue;
    if (is_calendar(e.id)) group = 1;
    if (is_week(e.id)) group = 2;
    break;
  }
  for (std::int32_t id = kYear; group == 0 && id <= kSecond; ++id)
    if (state[id] != kAbsent) group = is_calendar(id) ? 1 : 2;
  for (std::int32_t id = 1; id <= blocks::kDateComponents; ++id) {
    if (state[id] == kAbsent) continue;
    const bool text = found[id].width != 0;
    // DATE_ must be text and the others numeric. Only a kept component that fails this is a
    // change; a new one is just ignored, since counting it would cancel the periods again after
    // every command.
    if (id == kDateText ? !text : text) {
      if (state[id] == kKept) changed = true;
      state[id] = kAbsent;
    }
  }
  for (std::int32_t id = kYear; id <= kSecond; ++id) {
    const bool other = group == 1 ? is_week(id) : group == 2 && is_calendar(id);
    // Only new components of the other group are left out, and without a message.
    if (other && state[id] == kNew) state[id] = kAbsent;
  }
  Entries entries;
  // Going by ascending id puts DATE_ last, the order install relies on.
  for (std::int32_t id = 1; id <= blocks::kDateComponents; ++id) {
    if (state[id] == kAbsent) continue;
    if (state[id] == kKept) {
      // A kept component retains its step and offset and takes only the current variable number. A
      // different number is enough to count as a change.
      Entry e = *old_entry[id];
      if (e.number != found[id].number) changed = true;
      e.number = found[id].number;
      entries.push_back(e);
    } else {
      Entry e = fresh_entry(id, found[id].number, false);
      entries.push_back(e);
      changed = true;
    }
  }
  // The order matters: derive reads what install wrote, and the sends pass on the derived state.
  // An explicit periodicity was not derived anew, so it is not sent.
  if (changed) {
    install(entries);
    if (periods_off()) report(kPeriodsCancelledByChange, 1, 2);
    derive();
    send_dates();
    if (!CMNTIM.PERIOD_EXPLICIT) send_period();
  }
  // These two are set on every call, changed or not.
  CMNTGT.PERIOD_COPY = CMNTIM.PERIODICITY;
  CMNTGT.DATE_CHECK_FLAG = 0;
}

// Searches the numeric positions only. The result is 0 when the component is absent, and the last
// position if it occurs twice.
std::int32_t position_of(std::int32_t comp) {
  std::int32_t at = 0;
  const std::int32_t n = std::clamp(CMNTIM.DATE_COMP_COUNT, 0, blocks::kDatePositions);
  for (std::int32_t p = 1; p <= n; ++p)
    if (CMNTIM.DATE_COMP[p] == comp) at = p;
  return at;
}

void relate_quarters_and_months() {
  // Each position maps to itself unless both QUARTER_ and MONTH_ are present. Then the quarter
  // maps to 0 and the others are numbered without it: YEAR_, QUARTER_, MONTH_ become 1, 0, 2.
  for (std::int32_t p = 1; p <= 10; ++p) CMNDTV.POS_MAP[p] = p;
  CMNDTV.QUARTER_POS = position_of(kQuarter);
  CMNDTV.MONTH_POS = position_of(kMonth);
  CMNDTV.QUARTER_AND_MONTH = CMNDTV.QUARTER_POS > 0 && CMNDTV.MONTH_POS > 0;
  if (!CMNDTV.QUARTER_AND_MONTH) return;
  const std::int32_t n = std::clamp(CMNTIM.DATE_COMP_COUNT, 0, 10);
  std::int32_t counted = 0;
  for (std::int32_t p = 1; p <= n; ++p) CMNDTV.POS_MAP[p] = p == CMNDTV.QUARTER_POS ? 0 : ++counted;
}

// Fills an eight-column picture from the right, so the finest components get their columns first
// and the coarser ones are cut or left out when space ends. The unused columns on the left are
// then removed. It reads DATE_STEP[0] and FIRST_COMP_START, which must be set beforehand.
void lay_out_label() {
  constexpr std::int32_t kColumns = 8;
  CMNDTV.LABEL_PART_COUNT = 0;
  for (std::int32_t i = 0; i <= 10; ++i) {
    CMNDTV.LABEL_PART_VAR[i] = CMNDTV.LABEL_PART_WIDTH[i] = CMNDTV.LABEL_PART_START[i] = 0;
    CMNDTV.LABEL_PART_KIND[i] = 1;
  }
  std::memset(CMADTV.LABEL_SEP, ' ', sizeof CMADTV.LABEL_SEP);
  char picture[kColumns + 1];
  std::memset(picture, ' ', sizeof picture);
  const std::int32_t n = std::clamp(CMNTIM.DATE_COMP_COUNT, 0, 10);
  if (n == 0) {
    // The case number alone: TGDCOD writes it in columns 8 to 15.
    CMNDTV.LABEL_PART_WIDTH[0] = 8;
    CMNDTV.LABEL_WIDTH = 6;
    blocks::set_text(CMADTV.LABEL_PICTURE, "Case #");
    return;
  }
  auto comp = [](std::int32_t p) { return CMNTIM.DATE_COMP[p]; };
  // Gives the position of a component, or 0 if it is absent or its step differs from the one asked
  // for; a step of 0 accepts any. As n is at least 1 here, a 0 never equals n below.
  auto stepped = [&](std::int32_t id, std::int32_t step) {
    const std::int32_t p = position_of(id);
    return p > 0 && (step == 0 || CMNTIM.DATE_STEP[p] == step) ? p : 0;
  };
  const std::int32_t year = stepped(kYear, 0), quarter = stepped(kQuarter, 4),
                     month = stepped(kMonth, 12);
  // Parts from the right, placed by column (1-based), then numbered left to right.
  struct Part {
    std::int32_t var, width, start, kind;
    char sep;
  };
  std::vector<Part> parts;  // rightmost first
  std::int32_t free = kColumns;
  auto letter = [](std::int32_t id) { return id == kDateText ? ' ' : component_name(id)[0]; };
  // Year first with month or quarter last has a fixed picture, and components in between are not
  // shown. For the quarter, free is 1: the shift at the end moves QQ from column 2 to 1 and gives
  // "QQ YYYY" with width 7.
  if (year == 1 && (month == n || quarter == n)) {
    if (month == n) {
      parts.push_back({CMNTIM.DATE_VAR_NUM[1], 4, 5, 1, ' '});
      parts.push_back({CMNTIM.DATE_VAR_NUM[month], 3, 1, 2, ' '});
      std::memcpy(picture, "MMM YYYY", 8);
      free = 0;
    } else {
      parts.push_back({CMNTIM.DATE_VAR_NUM[1], 4, 5, 1, ' '});
      parts.push_back({CMNTIM.DATE_VAR_NUM[quarter], 2, 2, 3, ' '});
      std::memcpy(picture, " QQ YYYY", 8);
      free = 1;
    }
  } else {
    for (std::int32_t k = n; k >= 1; --k) {
      if (free == 0) break;
      std::int32_t sep_columns = 0;
      char sep = ' ';
      if (k != n) {
        // A further part needs its separator and at least two columns, so at least three must be
        // free.
        if (free - 1 <= 1) break;
        sep_columns = 1;
        const bool clock = comp(k) >= kHour && comp(k) <= kSecond && comp(k + 1) >= kHour &&
                           comp(k + 1) <= kSecond;
        if (clock) {
          sep = ':';
          // The last part added is the right-hand neighbour. It becomes kind 5 when it follows
          // another clock component.
          if (!parts.empty()) parts.back().kind = 5;
        }
      }
      const std::int32_t room = free - sep_columns;
      std::int32_t width = 1;
      if (k == 1) {
        const std::int32_t step = n == 1 ? CMNTIM.DATE_STEP[0] : 1;
        // The first component has no upper limit, so its width comes from a range: the start value
        // plus 5000 steps, and the negated start. The sum is formed in 64 bits and clamped, and
        // INT32_MIN, which has no positive counterpart, is replaced by INT32_MAX.
        const std::int64_t high = 5000LL * step + CMNTIM.FIRST_COMP_START;
        const std::int32_t values[2] = {
            static_cast<std::int32_t>(std::clamp<std::int64_t>(high, INT32_MIN + 1, INT32_MAX)),
            CMNTIM.FIRST_COMP_START == INT32_MIN ? INT32_MAX : -CMNTIM.FIRST_COMP_START};
        const std::int32_t two = 2;
        INTWID(values, &two, &width);
      } else {
        const std::int32_t one = 1;
        INTWID(&CMNTIM.DATE_STEP[k], &one, &width);
      }
      // Cutting the width to the room keeps the start column at 1 or above.
      width = std::min(width, room);
      std::int32_t kind = 1;
      // Month, quarter and day take a three-column form of their own kind if it fits; otherwise
      // they stay plain numbers of kind 1.
      if (room >= 3 && (comp(k) == kMonth || comp(k) == kQuarter || comp(k) == kDay)) {
        kind = comp(k) == kMonth ? 2 : comp(k) == kQuarter ? 3 : 4;
        width = 3;
      }
      // For WEEK_ and DAY_: DAY_ takes columns 6 to 8 and leaves free at 5. WEEK_ then has a
      // separator in column 5 and room for 4, so a width of 4 starts at 5 - 1 - 4 + 1 = 1, giving
      // "WWWW DDD".
      const std::int32_t start = free - sep_columns - width + 1;
      for (std::int32_t c = start; c < start + width; ++c) picture[c - 1] = letter(comp(k));
      if (sep_columns) picture[free - 1] = sep;
      parts.push_back({CMNTIM.DATE_VAR_NUM[k], width, start, kind, sep});
      free = start - 1;
      // A quarter directly above a month is passed over, unless it is the first component.
      if (comp(k) == kMonth && k - 1 >= 2 && comp(k - 1) == kQuarter) --k;
    }
  }
  std::reverse(parts.begin(), parts.end());
  CMNDTV.LABEL_PART_COUNT = static_cast<std::int32_t>(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    CMNDTV.LABEL_PART_VAR[i + 1] = part.var;
    CMNDTV.LABEL_PART_WIDTH[i + 1] = part.width;
    // free is now the number of unused columns on the left, so subtracting it makes the first part
    // start at column 1, in step with the picture copied below.
    CMNDTV.LABEL_PART_START[i + 1] = part.start - free;
    CMNDTV.LABEL_PART_KIND[i + 1] = part.kind;
    CMADTV.LABEL_SEP[i + 1] = part.sep;
  }
  CMNDTV.LABEL_WIDTH = kColumns - free;
  std::memset(CMADTV.LABEL_PICTURE, ' ', 8);
  std::memcpy(CMADTV.LABEL_PICTURE, picture + free, static_cast<std::size_t>(kColumns - free));
}

// Variables are renamed, not deleted: the time-series pass removes them
// when it writes the new file. Under TEMPORARY or a model program the
// dictionary stays as it is and the command fails.
void take_out_variables(bool series, bool dates, std::int32_t* w) {
  if (CMNOBV.TEMPON || CMNOBV.MODLON) {
    report(kSeriesUnderTemporary, 2, 3);
    return;
  }
  static constexpr std::string_view kOldRoots[] = {"ERR#", "FIT#", "LCL#", "SAF#", "SAS#",
                                                   "STC#", "UCL#", "WGT#", "SEP#"};
  DICGNV(w);
  const std::int32_t entries = CMNDIC.HANDLE != 0 ? CMNDIC.NENTRY : 0;
  for (std::int32_t n = 1; n <= entries; ++n) {
    DICGET(&n, w);
    if (CMNDIC.WIDTH < 0) continue;
    const std::string_view name(CMADIC.NAME, 8);
    bool marked = false;
    if (series) {
      // The part after the four-character root must be digits, at least one: ERR#12 is taken out,
      // ERR# and ERR#A are not.
      const std::string_view rest = name.substr(4, name.find_last_not_of(' ') + 1 - 4);
      const bool digits = name.find_last_not_of(' ') >= 4 &&
                          rest.find_first_not_of("0123456789") == std::string_view::npos;
      for (std::string_view root : kOldRoots) marked = marked || (digits && name.substr(0, 4) == root);
    } else if (dates) {
      for (std::int32_t id = 1; id <= blocks::kDateComponents; ++id) {
        char field[8];
        blocks::set_text(field, component_name(id));
        // All eight padded characters are compared, so DAY_X does not match DAY_.
        marked = marked || name == std::string_view(field, 8);
      }
    }
    // This reloads the dictionary blocks that name points into, so it has to come last in the loop
    // body.
    if (marked) take_out_variable(n, w);
  }
}

void take_out_variable(std::int32_t varno, std::int32_t* w) {
  if (CMNOBV.TEMPON || CMNOBV.MODLON) {
    report(kVariableUnderTemporary, 2, 3);
    return;
  }
  DICGET(&varno, w);
  // The old name is remembered before it is overwritten. A variable already taken out is skipped
  // here, so the marker itself is not recorded as a dropped name.
  if (std::memcmp(CMADIC.NAME, " NO NAME", 8) != 0) remember_dropped_name(varno, CMADIC.NAME, w);
  std::memcpy(CMADIC.NAME, " NO NAME", 8);
  std::int32_t expected = 0;
  DICPUT(&varno, &expected, w);
  CMNTGO.DROPPED_VARS = 1;
}

// Words 1-6: PERIOD_EXPLICIT, PERIODICITY, DATE_COMP_COUNT, DATE_STEP[0],
// FIRST_COMP_START, DATES_IN_EFFECT; then a triple (number, component,
// step) per numeric position and one for DATE_ (number 0 without it).
std::vector<std::int32_t> date_record_words() {
  // An empty result means there is no record to write.
  if (CMXTIM.NO_DATE_RECORD || CMNTIM.DATE_VAR_COUNT < 1) return {};
  const std::int32_t n = std::clamp(CMNTIM.DATE_COMP_COUNT, 0, 10);
  std::vector<std::int32_t> words = {CMNTIM.PERIOD_EXPLICIT, CMNTIM.PERIODICITY, n,
                                     CMNTIM.DATE_STEP[0],    CMNTIM.FIRST_COMP_START,
                                     CMNTIM.DATES_IN_EFFECT};
  // With DATE_ as the only date variable the record ends after the six words, without a triple for
  // it.
  if (n == 0) return words;
  for (std::int32_t p = 1; p <= n; ++p)
    words.insert(words.end(), {CMNTIM.DATE_VAR_NUM[p], CMNTIM.DATE_COMP[p], CMNTIM.DATE_STEP[p]});
  // The closing triple is written even without DATE_, so n components make 6 + 3n + 3 words: 15
  // for two.
  words.insert(words.end(), {CMNTIM.DATE_VAR_NUM[0], kDateText, 0});
  return words;
}

// The reader has checked the counts and the variable numbers; a component
// id out of range drops the record. Whether each variable has the right
// type is CHKDDT's question, which the job loop asks after GET.
void restore_date_record(std::span<const std::int32_t> words) {
  // The blocks are not touched until all triples have been read, so a record that is rejected
  // leaves the current definition as it was.
  if (words.size() < 6) return;
  const std::int32_t n = words[2];
  Entries entries;
  for (std::int32_t p = 1; p <= n; ++p) {
    // Triple p starts at index 6 + 3(p - 1): 6 for the first, 9 for the second.
    const std::size_t at = 6 + 3 * static_cast<std::size_t>(p - 1);
    if (at + 2 >= words.size()) return;
    const std::int32_t id = words[at + 1];
    if (id < kCycle || id > kObs) return;
    Entry e = fresh_entry(id, words[at], p == 1);
    // The step comes from the record; the name and offset are not stored in it and come from the
    // component table.
    e.step = words[at + 2];
    entries.push_back(e);
  }
  const std::size_t last = 6 + 3 * static_cast<std::size_t>(std::max(n, 0));
  if (n > 0 && last + 2 < words.size() && words[last] > 0)
    entries.push_back(fresh_entry(kDateText, words[last], false));
  CMNTIM.PERIOD_EXPLICIT = words[0] != 0;
  // A periodicity below 1 is read as 1.
  CMNTIM.PERIODICITY = words[1] >= 1 ? words[1] : 1;
  CMNTIM.DATE_STEP[0] = words[3];
  CMNTIM.FIRST_COMP_START = words[4];
  // derive is not used here, because it could replace the periodicity just restored with a derived
  // one. The sixth word is not read: install works out DATES_IN_EFFECT from the entries.
  install(entries);
  relate_quarters_and_months();
  lay_out_label();
  predict_off();
  use_off();
  send_dates();
  send_period();
}

}  // namespace zevo::ts
