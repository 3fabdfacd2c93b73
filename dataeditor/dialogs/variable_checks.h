// The checks of the variable dialogs, apart from their windows: names,
// type fields (width and decimals by type class), the type change's effect
// on labels and missing values, the missing-value modes, the value-label
// list and its buttons, the column width, and the Templates dialog's check
// before applying. The dialogs' handlers read their fields and call these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dataeditor/dialogs/variable_definition.h"
#include "dataeditor/editor_instance.h"

namespace zevo::grid::dialogs {

// ---- names ----
// 0 valid, 1 not valid, 19 a reserved word (checked when RESERVED is set).
// Lower-case letters of NAME become upper case in place.
std::int16_t de_check_name(std::string& name, bool reserved);

// ---- types ----
struct DateFormat {
  std::int32_t width, decimals, group;
  std::int32_t format;  // the engine's format type code
};
inline constexpr int kDateFormats = 27, kDollarPresets = 12, kCurrencies = 5;
const DateFormat& date_format(std::int32_t subclass);
// Width and decimals of dollar preset INDEX; the preset of a width and
// decimals (-1 when none).
void dollar_preset(std::int32_t index, std::int32_t& width, std::int32_t& decimals);
std::int32_t find_dollar_preset(std::int32_t width, std::int32_t decimals);
// The engine's format type code of a type, and its string width (0 numeric).
std::int32_t class_format(const TypeSpec& type, std::int32_t* string_width = nullptr);
// The conversion block of the editor's value and text conversions.
TypeBlock type_block(const TypeSpec& type);

// The Type dialog's fields: numeric group 460/470, string 220, dollar
// 246/249, currency 272/279; lists 230 dates, 240 dollar, 250 currency.
struct TypeFields {
  std::int32_t width = 0, decimals = 0;  // read from the class's fields
  std::int32_t list = 0;                 // the selection of the class's list
};
struct FieldRefusal {
  std::int16_t message = 0;  // 0: accepted
  std::int16_t field = 0;    // the control whose text is selected
};
// Checks the fields of class CLASS into TYPE (class, subclass, width and
// decimals on success).
FieldRefusal check_type(std::int32_t type_class, const TypeFields& fields, TypeSpec& type);
// A decimal integer of a field as the dialogs read one (at most 11
// characters; 0 when there is none).
std::int32_t field_number(const std::string& text);

// What a type change does to the labels and missing values of DEF.
enum class TypeChangeEffect { kNothing, kIncompatible, kShorten, kConvert };
TypeChangeEffect type_change_effect(const VariableDefinition& def, const TypeSpec& to);
// Cuts the string value texts and missing values of DEF to WIDTH characters,
// merging equal neighbours.
void shorten_string_values(VariableDefinition& def, std::int32_t width, DefinitionChanges& changes);
// Removes the labels and missing values.
void drop_labels_and_missing(VariableDefinition& def, DefinitionChanges& changes);
// Reads every value text and missing value with the old type and writes it
// again as edit text of the new one.
void convert_value_texts(VariableDefinition& def, const TypeSpec& from, const TypeSpec& to);

// ---- missing values ----
inline constexpr std::int16_t kMissingNone = 280, kMissingDiscrete = 281, kMissingRange = 282,
                              kMissingRangeAndValue = 283;
// The value fields by mode: 290, 300, 310; 320, 330; 340, 350, 360.
struct MissingFields {
  std::string discrete[3], range[2], range_value[3];
};
struct MissingResult {
  FieldRefusal refusal;
  std::int32_t code = 0;
  std::string texts[3];
};
// The check on OK of mode MODE for a variable of TYPE; it shows its message
// (the value check shows message 10 itself).
MissingResult check_missing(std::int16_t mode, MissingFields fields, const TypeSpec& type);

// ---- value labels ----
struct LabelEntry {
  double value = 0;  // a number, or the string's 8 bytes
  std::string label;
};
struct LabelButtons {
  bool add = false, change = false, remove = false;
};
// The Labels dialog's working list, ordered by value.
class LabelList {
 public:
  explicit LabelList(const TypeSpec& type);
  // Builds the entries from the record's texts, sorted.
  void load(const VariableDefinition& def);
  // Writes them back as texts.
  void store(VariableDefinition& def) const;
  const std::vector<LabelEntry>& entries() const { return entries_; }
  // The list line of entry I: value text = "label".
  std::string line(std::size_t i) const;
  std::string value_text(double value) const;
  bool to_value(const std::string& text, double& value) const;
  int compare(double a, double b) const;
  // The buttons for the typed texts and the selection (-1 none).
  LabelButtons buttons(const std::string& value_text, const std::string& label, int selected) const;
  // Add: the position where the value goes and whether an equal value
  // holds it already (then REPLACE decides).
  int add(const std::string& value_text, const std::string& label,
          const std::function<bool()>& replace);
  void change(int selected, const std::string& value_text, const std::string& label);
  void remove(int selected);

 private:
  TypeSpec type_;
  std::vector<LabelEntry> entries_;
};

// ---- column format ----
// 0 accepted (WIDTH set), 24 below 1 or empty, 25 above 256.
std::int16_t check_column_width(const std::string& text, std::int32_t& width);

// ---- templates ----
inline constexpr std::int16_t kApplyType = 0x01, kApplyLabels = 0x02, kApplyMissing = 0x04,
                              kApplyColumnFormat = 0x08;
// What the check knows of one selected column that is a variable.
struct SelectedVariable {
  TypeSpec type;
  bool has_missing = false, has_labels = false;
};
// Kind of a type for the check: 1 numbers, 2 dates, 4 short strings,
// 8 long strings; 0 for another format.
std::int32_t type_kind(const TypeSpec& type);
// The check before a template is applied; 1 = go on. ASK shows a message by
// code and gives its answer (de_message). PARTS may lose its bits in mode 1.
std::int16_t check_template(const VariableDefinition& tmpl, std::int16_t& parts, std::int16_t mode,
                            const std::vector<SelectedVariable>& selection, std::int32_t cases,
                            const std::function<std::int16_t(std::int16_t)>& ask);

}  // namespace zevo::grid::dialogs
