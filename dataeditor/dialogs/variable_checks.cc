// The variable dialogs' checks, each a table of rules the handlers apply to
// the texts they read from their fields.
#include "dataeditor/dialogs/variable_checks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "dataeditor/matrix/data_matrix.h"
#include "platform/win/character_set.h"

namespace zevo::grid::dialogs {
namespace {

// The engine's format type codes of the date formats.
constexpr std::int32_t kFormatDate = 20, kFormatTime = 21, kFormatDatetime = 22, kFormatAdate = 23,
                       kFormatJdate = 24, kFormatDtime = 25, kFormatWkday = 26, kFormatMonth = 27,
                       kFormatMoyr = 28, kFormatQyr = 29, kFormatWkyr = 30, kFormatEdate = 38;

// A row's position is the subclass of a date type and also the selection of the date list, so
// moving a row gives stored types another meaning. The columns are width, decimals, group and
// format code. Two rows of the same group can be converted into each other; between groups
// type_change_effect calls the change incompatible. Row 3 is {8, 0, 1, 23} and row 8 is {8, 0, 2,
// 29}: equal widths, but labels do not survive the step from one to the other.
constexpr std::array<DateFormat, kDateFormats> kDates = {{
    {11, 0, 1, kFormatDate},     {9, 0, 1, kFormatDate},      {10, 0, 1, kFormatAdate},
    {8, 0, 1, kFormatAdate},     {10, 0, 1, kFormatEdate},    {8, 0, 1, kFormatEdate},
    {5, 0, 1, kFormatJdate},     {7, 0, 1, kFormatJdate},     {8, 0, 2, kFormatQyr},
    {6, 0, 2, kFormatQyr},       {8, 0, 3, kFormatMoyr},      {6, 0, 3, kFormatMoyr},
    {10, 0, 4, kFormatWkyr},     {8, 0, 4, kFormatWkyr},      {17, 0, 5, kFormatDatetime},
    {20, 0, 5, kFormatDatetime}, {23, 2, 5, kFormatDatetime}, {5, 0, 6, kFormatTime},
    {8, 0, 6, kFormatTime},      {11, 2, 6, kFormatTime},     {9, 0, 7, kFormatDtime},
    {12, 0, 7, kFormatDtime},    {15, 2, 7, kFormatDtime},    {9, 0, 8, kFormatWkday},
    {3, 0, 8, kFormatWkday},     {9, 0, 9, kFormatMonth},     {3, 0, 9, kFormatMonth},
}};

// Pairs of width and decimals. The index is the subclass of a dollar type, so the order is fixed
// here too, and no pair may occur twice, since find_dollar_preset gives the first match.
constexpr std::array<std::array<std::int32_t, 2>, kDollarPresets> kDollars = {{
    {2, 0}, {3, 0}, {4, 0}, {7, 2}, {6, 0}, {9, 2}, {8, 0}, {11, 2}, {12, 0}, {15, 2}, {16, 0}, {19, 2},
}};

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

// Works through the name once, raising and checking each character together, so a refused name may
// be left partly raised: "a-b" stops at the hyphen as "A-b". The reserved words are compared after
// that pass, which is why "with" is found as well.
std::int16_t de_check_name(std::string& name, bool reserved) {
  // The order carries meaning: positions 0 to 26 (the letters and @) may begin a name, while the
  // digits and $#._ from 27 on may only follow.
  static constexpr std::string_view kAllowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZ@0123456789$#._";
  // Must stay in ascending order, because the search below stops at the first word that is not
  // less than the name.
  static constexpr std::string_view kReserved[] = {"ALL", "AND", "BY", "EQ", "GE", "GT", "LE",
                                                   "LT",  "NE",  "NOT", "OR", "TO", "WITH"};
  if (name.empty() || name.size() > 8) return 1;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char& c = name[i];
    if (is_lower(c)) c = static_cast<char>(c - 32);
    const std::size_t at = kAllowed.find(c);
    if (at == std::string_view::npos || (i == 0 && at >= 27)) return 1;
  }
  if (!reserved) return 0;
  // "NOTE" passes over every word up to NOT, meets OR, which is greater, and leaves the loop as
  // not reserved.
  for (std::string_view word : kReserved) {
    if (word < name) continue;
    if (word == name) return 19;
    break;
  }
  // A closing period is refused only here, so a caller that passes RESERVED as false gets "X."
  // accepted.
  return name.back() == '.' ? 1 : 0;
}

const DateFormat& date_format(std::int32_t subclass) {
  // A subclass outside the table gives the first or last row instead of reading past the array, so
  // a caller gets no sign that its index was wrong.
  return kDates[static_cast<std::size_t>(std::clamp(subclass, 0, kDateFormats - 1))];
}

void dollar_preset(std::int32_t index, std::int32_t& width, std::int32_t& decimals) {
  const auto& p = kDollars[static_cast<std::size_t>(std::clamp(index, 0, kDollarPresets - 1))];
  width = p[0];
  decimals = p[1];
}

// Both numbers must match: 7 and 2 give 3, while 7 and 3 give -1. check_type stores that -1 as the
// subclass of a dollar type whose width and decimals were typed freely.
std::int32_t find_dollar_preset(std::int32_t width, std::int32_t decimals) {
  for (std::size_t i = 0; i < kDollars.size(); ++i)
    if (kDollars[i][0] == width && kDollars[i][1] == decimals) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t class_format(const TypeSpec& type, std::int32_t* string_width) {
  std::int32_t format = 0, sw = 0;
  // Both outputs go to locals that start at 0, which lets the caller leave out the string width by
  // passing null.
  matrix::dmm_class_format(type.type_class, type.subclass, type.width, &sw, &format);
  if (string_width) *string_width = sw;
  return format;
}

// The block's words are 16 bits wide. The classes check_type examines fit: widths end at 255, and
// the subclass -1 of a dollar type without a preset stays -1.
TypeBlock type_block(const TypeSpec& type) {
  TypeBlock b;
  b.type_class = static_cast<std::int16_t>(type.type_class);
  b.width = static_cast<std::int16_t>(type.width);
  b.decimals = static_cast<std::int16_t>(type.decimals);
  // The conversions read the date, dollar or currency choice (for another
  // format the format code) from the block's last word.
  b.format = static_cast<std::int16_t>(type.subclass);
  return b;
}

std::int32_t field_number(const std::string& text) {
  const std::string digits = text.substr(0, 11);
  // Reading stops at the first character that is no digit, so "12x" gives 12. Text without a
  // number gives 0, which check_type then refuses as a width below 1 but accepts as decimals.
  return static_cast<std::int32_t>(std::strtol(digits.c_str(), nullptr, 10));
}

// Works on a copy of TYPE and writes it back only when no rule refused, so the caller's type is
// untouched after a refusal. The rules run from the single field to the pair: width, then
// decimals, then how the two fit together. Each later rule is tried only while no message is set,
// so the first failure is the one reported, with the control to select.
FieldRefusal check_type(std::int32_t type_class, const TypeFields& f, TypeSpec& type) {
  // Fields of width and decimals of each class.
  struct Fields {
    std::int16_t width, decimals;
  };
  static constexpr Fields kNumeric{460, 470}, kDollar{246, 249}, kCurrency{272, 279};
  const std::int32_t w = f.width, d = f.decimals;
  TypeSpec t = type;
  t.type_class = type_class;
  // Shared by the numeric, dollar and currency classes, which differ only in their control
  // numbers. The limits are inclusive: width 1 to 40, decimals 0 to 16.
  auto common = [&](Fields at) -> FieldRefusal {
    if (w < 1) return {6, at.width};
    if (w > 40) return {3, at.width};
    if (d < 0 || d > 16) return {4, at.decimals};
    return {};
  };
  FieldRefusal r;
  switch (type_class) {
    case 0: case 1: case 2: case 3:
      r = common(kNumeric);
      // The decimals must leave at least one column: 8 with 8 is refused, 8 with 7 passes.
      if (r.message == 0 && d >= w) r = {18, kNumeric.width};
      // Class 3 needs six columns besides its decimals: 10 with 5 leaves five and is refused, 11
      // with 5 leaves six and passes.
      if (r.message == 0 && type_class == 3 && w - d < 6) r = {20, kNumeric.width};
      t.width = w;
      t.decimals = d;
      break;
    case kClassDate:
      // Dates take nothing from the width and decimals fields. The list selection alone decides,
      // and the table supplies both numbers: selection 16 gives width 23 with 2 decimals.
      t.subclass = std::clamp(f.list, 0, kDateFormats - 1);
      t.width = kDates[t.subclass].width;
      t.decimals = kDates[t.subclass].decimals;
      break;
    case kClassDollar:
      r = common(kDollar);
      // Dollar types need two columns besides the decimals: 3 with 2 leaves one and is refused.
      // This is stricter than the numeric rule, so the test of decimals against width is not
      // needed here.
      if (r.message == 0 && w - d < 2) r = {21, kDollar.width};
      t.width = w;
      t.decimals = d;
      t.subclass = find_dollar_preset(w, d);
      break;
    case kClassCurrency:
      t.subclass = std::clamp(f.list, 0, kCurrencies - 1);
      r = common(kCurrency);
      if (r.message == 0 && d >= w) r = {18, kCurrency.width};
      t.width = w;
      t.decimals = d;
      break;
    case kClassString:
      if (w < 1) r = {6, 220};
      else if (w > 255) r = {7, 220};
      t.width = w;
      t.decimals = 0;
      break;
    default:
      t = type;  // another format passes as it is
      break;
  }
  if (r.message == 0) type = t;
  return r;
}

// The order of the tests matters. Incompatible pairs must be sorted out first, because shortening
// and converting assume that the old values still mean something under the new type. Without
// labels and missing values there is nothing to lose, so even a number becoming a long string
// gives kNothing.
TypeChangeEffect type_change_effect(const VariableDefinition& def, const TypeSpec& to) {
  const TypeSpec& from = def.type;
  if (def.missing_code == 0 && def.values.empty()) return TypeChangeEffect::kNothing;
  const bool either_date_or_string = from.type_class == kClassDate || to.type_class == kClassDate ||
                                     from.type_class == kClassString || to.type_class == kClassString;
  // A string target wider than 8 is incompatible whatever the source was, so widening a string
  // from 8 to 9 loses its labels while 4 to 6 changes nothing.
  if ((to.type_class == kClassString && to.width > 8) ||
      (from.type_class != to.type_class && either_date_or_string) ||
      (from.type_class == kClassDate && to.type_class == kClassDate &&
       date_format(from.subclass).group != date_format(to.subclass).group))
    return TypeChangeEffect::kIncompatible;
  if (from.type_class == kClassString && to.type_class == kClassString && to.width < from.width)
    return TypeChangeEffect::kShorten;
  // Width and decimals alone do not count: a number going from 8.2 to 10.3 keeps its texts as they
  // are.
  if (from.type_class != to.type_class || from.subclass != to.subclass) return TypeChangeEffect::kConvert;
  return TypeChangeEffect::kNothing;
}

void drop_labels_and_missing(VariableDefinition& def, DefinitionChanges& changes) {
  def.missing_code = 0;
  def.missing = {};
  def.values.clear();
  def.labels.clear();
  // Both marks are set even if the definition had neither labels nor missing values.
  changes.value_labels = changes.missing = 1;
}

// Cutting can make values equal that were different before, so it is followed by merging: first
// the labelled values, then the missing values, whose count is adjusted to match.
void shorten_string_values(VariableDefinition& def, std::int32_t width, DefinitionChanges& changes) {
  const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
  for (std::string& v : def.values) {
    if (v.size() > w) {
      v.resize(w);
      changes.value_labels = 1;
    }
  }
  // Equal neighbours merge into the first, which keeps its label.
  for (std::size_t i = 0; i < def.values.size(); ++i) {
    // J runs to the first value that differs, so I+1 up to J are the repeats of I. Only neighbours
    // are compared; equal values that stand apart both stay, so the merging relies on values that
    // are in order.
    std::size_t j = i + 1;
    while (j < def.values.size() && def.values[j] == def.values[i]) ++j;
    if (j > i + 1) {
      def.values.erase(def.values.begin() + static_cast<std::ptrdiff_t>(i + 1),
                       def.values.begin() + static_cast<std::ptrdiff_t>(j));
      // The label list may be shorter than the value list. Labels are erased only when it reaches
      // J, which keeps the range inside it.
      if (def.labels.size() >= j)
        def.labels.erase(def.labels.begin() + static_cast<std::ptrdiff_t>(i + 1),
                         def.labels.begin() + static_cast<std::ptrdiff_t>(j));
    }
  }
  for (std::string& m : def.missing) {
    if (m.size() > w) {
      m.resize(w);
      changes.missing = 1;
    }
  }
  std::int32_t& code = def.missing_code;
  // Discrete values only: the range codes -2 and -3 are cut above but never merged. The third
  // value goes first, so that three equal ones shrink in two steps, 3 to 2 here and 2 to 1 below.
  if (code == 3 && (def.missing[2] == def.missing[1] || def.missing[2] == def.missing[0])) {
    def.missing[2].clear();
    code = 2;
  }
  if ((code == 2 || code == 3) && def.missing[1] == def.missing[0]) {
    // The second value repeats the first. With three values the third moves into its place, so the
    // texts in use stay at the front without a gap.
    if (code == 3) def.missing[1] = def.missing[2];
    if (code == 3) def.missing[2].clear();
    else def.missing[1].clear();
    --code;
  }
}

// Each text makes a round trip through a double: read with the old type, written with the new one.
// With two decimals in the new type "2.5" comes back as "2.50". A text that is empty or that the
// old type cannot read stays as it was.
void convert_value_texts(VariableDefinition& def, const TypeSpec& from, const TypeSpec& to) {
  const TypeBlock old_block = type_block(from), new_block = type_block(to);
  auto convert = [&](std::string& text) {
    double value = 0;
    if (text.empty() || !de_text_to_value(old_block, text.c_str(), &value)) return;
    char edit[256] = {};
    de_value_to_edit(new_block, value, edit, sizeof edit);
    text = edit;
  };
  for (std::string& v : def.values) convert(v);
  // The size of the code is the number of texts in use, whether discrete (1 to 3) or a range (-2,
  // -3).
  const int present = def.missing_code < 0 ? -def.missing_code : def.missing_code;
  for (int i = 0; i < present && i < 3; ++i) convert(def.missing[static_cast<std::size_t>(i)]);
}

// Takes the fields by value because the parsing rewrites them, and the rewritten texts are what
// the result carries. Callers must look at the refusal before the rest: a refused discrete check
// can leave earlier texts in the result while its code is still 0.
MissingResult check_missing(std::int16_t mode, MissingFields f, const TypeSpec& type) {
  const TypeBlock block = type_block(type);
  const bool string = type.type_class == kClassString;
  MissingResult r;
  // The value check leaves the text trimmed and upper-cased.
  auto parse = [&](std::string& text, bool keywords, double& value) {
    char buffer[48] = {};
    // At most 40 characters are copied into a zeroed buffer of 48, so the text is always
    // terminated.
    std::strncpy(buffer, text.substr(0, 40).c_str(), 40);
    const int ok = de_parse_value(keywords ? 1 : 0, block, buffer, sizeof buffer, &value);
    text = buffer;
    return ok != 0;
  };
  switch (mode) {
    case kMissingDiscrete: {
      static constexpr std::int16_t kFields[] = {290, 300, 310};
      double values[3] = {};
      std::int16_t fields[3] = {};
      int kept = 0;
      for (int i = 0; i < 3; ++i) {
        std::string& text = f.discrete[i];
        // Empty fields are passed over and the others move up, so "", "7", "" gives code 1 with
        // "7" as the first text. The fields array remembers which control each kept value came
        // from, since its position no longer tells.
        if (text.empty()) continue;
        double v = 0;
        if (!parse(text, false, v)) {
          r.refusal = {10, kFields[i]};
          return r;
        }
        r.texts[kept] = text;
        values[kept] = v;
        fields[kept++] = kFields[i];
      }
      for (int i = 0; i < kept; ++i)
        for (int j = i + 1; j < kept; ++j) {
          // Strings are compared by their texts, numbers by value, so "1" and "1.0" count as the
          // same number.
          const bool equal = string ? r.texts[i] == r.texts[j] : values[i] == values[j];
          if (equal) {
            de_message(26);
            r.refusal = {26, fields[j]};
            // The later field of the equal pair is the one selected.
            return r;
          }
        }
      if (kept == 0) {
        de_message(27);
        r.refusal = {27, 290};
        return r;
      }
      r.code = kept;
      return r;
    }
    case kMissingRange:
    case kMissingRangeAndValue: {
      const bool with_value = mode == kMissingRangeAndValue;
      const std::int16_t low_field = with_value ? 340 : 320, high_field = with_value ? 350 : 330;
      // Both range modes share the code below; only the set of texts and the control numbers
      // differ.
      std::string* texts = with_value ? f.range_value : f.range;
      double low = 0, high = 0, value = 0;
      if (!parse(texts[0], true, low)) {
        r.refusal = {10, low_field};
        return r;
      }
      if (!parse(texts[1], true, high)) {
        r.refusal = {10, high_field};
        return r;
      }
      if (with_value && !parse(texts[2], true, value)) {
        r.refusal = {10, 360};
        return r;
      }
      // Equal bounds are refused along with reversed ones: 5 to 5 is no range.
      if (!(high > low)) {
        de_message(11);
        r.refusal = {11, high_field};
        return r;
      }
      // The bounds belong to the range, so with LO to 10 the value 10 is refused and 11 is
      // accepted.
      if (with_value && low <= value && value <= high) {
        de_message(11);
        r.refusal = {11, 360};
        return r;
      }
      r.texts[0] = texts[0];
      r.texts[1] = texts[1];
      if (with_value) r.texts[2] = texts[2];
      // The negative sign marks a range, and the size still counts the texts, which
      // convert_value_texts relies on.
      r.code = with_value ? -3 : -2;
      return r;
    }
    default:
      return r;  // no missing values
  }
}

LabelList::LabelList(const TypeSpec& type) : type_(type) {}

bool LabelList::to_value(const std::string& text, double& value) const {
  return de_text_to_value(type_block(type_), text.c_str(), &value) != 0;
}

std::string LabelList::value_text(double value) const {
  char text[256] = {};
  de_value_to_edit(type_block(type_), value, text, sizeof text);
  return text;
}

// For strings the double is only a container for 8 characters, and comparing it as a number would
// give a meaningless order. The ninth, zero byte ends a string that fills all eight. The result
// follows lstrcmp's collation, not the byte order.
int LabelList::compare(double a, double b) const {
  if (type_.type_class == kClassString) {
    char x[9] = {}, y[9] = {};
    std::memcpy(x, &a, 8);
    std::memcpy(y, &b, 8);
    return win::lstrcmp(x, y);
  }
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Rebuilds the list from nothing. A text that does not read under the type gets no entry, so a
// later store leaves it out; a value without a label gets an empty one. Sorting is needed because
// add looks for its place by order, and the stable sort keeps equal values in the order of the
// record.
void LabelList::load(const VariableDefinition& def) {
  entries_.clear();
  for (std::size_t i = 0; i < def.values.size(); ++i) {
    LabelEntry e;
    if (!to_value(def.values[i], e.value)) continue;
    e.label = i < def.labels.size() ? def.labels[i] : std::string();
    entries_.push_back(std::move(e));
  }
  std::stable_sort(entries_.begin(), entries_.end(),
                   [this](const LabelEntry& a, const LabelEntry& b) { return compare(a.value, b.value) < 0; });
}

// Replaces the record's texts entirely. Values are written in edit form, so they may look
// different from those load read.
void LabelList::store(VariableDefinition& def) const {
  def.values.clear();
  def.labels.clear();
  for (const LabelEntry& e : entries_) {
    def.values.push_back(value_text(e.value));
    def.labels.push_back(e.label);
  }
}

std::string LabelList::line(std::size_t i) const {
  return value_text(entries_[i].value) + " = \"" + entries_[i].label + "\"";
}

// Compares the typed value by meaning, not by spelling: with 1 selected, "1.0" is the same value.
// Same value and label leave only remove, a new label only change, and another value offers both
// add and change. A value that cannot be read counts as another one, and add then refuses it.
LabelButtons LabelList::buttons(const std::string& value_text_typed, const std::string& label,
                                int selected) const {
  if (value_text_typed.empty() || label.empty()) return {};
  if (selected < 0 || selected >= static_cast<int>(entries_.size())) return {true, false, false};
  const LabelEntry& e = entries_[static_cast<std::size_t>(selected)];
  double v = 0;
  const bool same_value = to_value(value_text_typed, v) && compare(v, e.value) == 0;
  if (!same_value) return {true, true, false};
  if (label == e.label) return {false, false, true};
  return {false, true, false};
}

int LabelList::add(const std::string& text, const std::string& label,
                   const std::function<bool()>& replace) {
  double value = 0;
  if (!to_value(text, value)) return -1;
  // Two inputs that give the same edit text become one value here, so they meet the equality test
  // below instead of standing in the list as two lines that look alike.
  to_value(value_text(value), value);  // as its edit text shows it
  // Finds the first entry not below the value, which is its place in a sorted list and also where
  // an equal entry would be.
  auto at = std::find_if(entries_.begin(), entries_.end(),
                         [&](const LabelEntry& e) { return compare(e.value, value) >= 0; });
  if (at != entries_.end() && compare(at->value, value) == 0) {
    // A no leaves the list untouched and gives -1, the same answer as for an unreadable text.
    if (!replace()) return -1;
    // Erase gives the position after the removed entry, so the insertion below puts the new entry
    // exactly where the old one was.
    at = entries_.erase(at);
  }
  at = entries_.insert(at, LabelEntry{value, label});
  return static_cast<int>(at - entries_.begin());
}

void LabelList::change(int selected, const std::string& text, const std::string& label) {
  if (selected < 0 || selected >= static_cast<int>(entries_.size())) return;
  LabelEntry& e = entries_[static_cast<std::size_t>(selected)];
  to_value(text, e.value);
  e.label = label;
}

void LabelList::remove(int selected) {
  // A selection of -1, meaning none, or one past the end does nothing.
  if (selected < 0 || selected >= static_cast<int>(entries_.size())) return;
  entries_.erase(entries_.begin() + selected);
}

// Reads 8 characters at most, so the number always fits in 32 bits. WIDTH is written only when
// accepted; empty text reads as 0 and gives 24.
std::int16_t check_column_width(const std::string& text, std::int32_t& width) {
  const std::int32_t w = static_cast<std::int32_t>(std::strtol(text.substr(0, 8).c_str(), nullptr, 10));
  if (w < 1) return 24;
  if (w > 256) return 25;
  width = w;
  return 0;
}

// Each kind is a single bit, which lets check_template collect the kinds of a whole selection in
// one number. Strings split at width 8: 8 is short, 9 is long.
std::int32_t type_kind(const TypeSpec& type) {
  switch (type.type_class) {
    case 0: case 1: case 2: case 3: case kClassDollar: case kClassCurrency: return 1;
    case kClassDate: return 2;
    case kClassString: return type.width < 9 ? 4 : 8;
    default: return 0;
  }
}

// Gathers the selection into bit sets first, then runs from plain refusals to questions. Messages
// 17 and 14 end the check whatever ASK returns; 40, 15 and 36 are questions, and after the first
// no the remaining ones are not asked.
std::int16_t check_template(const VariableDefinition& tmpl, std::int16_t& parts, std::int16_t mode,
                            const std::vector<SelectedVariable>& selection, std::int32_t cases,
                            const std::function<std::int16_t(std::int16_t)>& ask) {
  if (mode == 1) parts = 0;
  if (mode == 2 && (parts & kApplyType)) {
    ask(17);
    return 0;
  }
  std::int32_t kinds = 0, with_missing = 0, with_labels = 0, widest_short = 0, previous = 0;
  for (const SelectedVariable& v : selection) {
    std::int32_t kind = type_kind(v.type);
    // At the head of the selection there is none before it, so it counts as 0 and adds no kind.
    if (v.type.type_class == kClassOther) kind = previous;  // counts as the one before it
    previous = kind;
    kinds |= kind;
    if (v.has_missing) with_missing |= kind;
    if (v.has_labels) with_labels |= kind;
    if (kind == 4) widest_short = std::max(widest_short, v.type.width);
  }
  const std::int32_t own = type_kind(tmpl.type);
  const bool type_part = parts & kApplyType;
  // Without the type part the variables keep their own types, so labels or missing values fit only
  // if all are of the template's kind. Numbers with short strings make 5; under a numeric template
  // (1) the bit 4 is left over, which refuses.
  if ((parts & (kApplyLabels | kApplyMissing)) && !type_part && (kinds & ~own) != 0) {
    ask(14);
    return 0;
  }
  // A question's yes (0) goes on.
  std::int16_t result = 1;
  // 12 is both string bits together: the template is not a string, some selected variable is, and
  // there are cases.
  if ((own & 12) == 0 && (kinds & 12) != 0 && cases > 0) result = ask(40) == 0;
  const std::int32_t changing = kinds & ~own;
  // Concerns variables whose kind would change while they hold labels or missing values that the
  // template does not bring along to replace them.
  if (result && type_part &&
      (((changing & with_missing) && !(parts & kApplyMissing)) ||
       ((changing & with_labels) && !(parts & kApplyLabels))))
    result = ask(15) == 0;
  // Both sides are short strings, but the widest selected one does not fit: 8 against a template
  // of 4 asks.
  if (result && own == 4 && (kinds & 4) && widest_short > tmpl.type.width) result = ask(36) == 0;
  return result;
}

}  // namespace zevo::grid::dialogs
