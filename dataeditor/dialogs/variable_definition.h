// The working copy of one variable's definition that the variable dialogs
// and the Templates dialog edit, and the record of what they changed. A
// template of the template file is the same record under a template's name.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zevo::grid::dialogs {

// Type class (0 numeric, 1 comma, 2 dot, 3 scientific, 4 date, 5 dollar,
// 6 custom currency, 7 string, 8 another format), the date, dollar or
// currency choice (class 8: the format code), width and decimals.
struct TypeSpec {
  std::int32_t type_class = 0;
  std::int32_t subclass = 0;
  std::int32_t width = 8;
  std::int32_t decimals = 2;
  bool operator==(const TypeSpec&) const = default;
};

inline constexpr std::int32_t kClassDate = 4, kClassDollar = 5, kClassCurrency = 6,
                              kClassString = 7, kClassOther = 8;

struct VariableDefinition {
  std::string name;            // at most 12 characters (a template's name)
  std::string variable_label;  // at most 120 characters
  TypeSpec type;
  std::vector<std::string> values;  // value texts, parallel to labels
  std::vector<std::string> labels;
  // 0 none; 1, 2, 3 discrete values; -2 a range; -3 a range and a value.
  std::int32_t missing_code = 0;
  std::array<std::string, 3> missing;
  std::int32_t column_width = 8;
  std::int32_t alignment = 1;  // 0 left, 1 right, 2 centre
};

struct DefinitionChanges {
  std::int16_t type = 0, variable_label = 0, value_labels = 0, missing = 0, column_width = 0,
               alignment = 0, name = 0;
  bool any() const {
    return type || variable_label || value_labels || missing || column_width || alignment || name;
  }
};

// The template "DEFAULT": numeric 8.2, nothing else, column width 8, right.
VariableDefinition default_template();

}  // namespace zevo::grid::dialogs
