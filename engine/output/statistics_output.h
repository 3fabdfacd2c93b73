// The shared statistics output of model-fitting procedures: numbers
// appended in their shortest form, label/value lines, the regression
// summary, the F-test line, the analysis-of-variance table, the table of
// variables in the equation and rows of numbers at given columns. Built on
// the page layer (output_lines.h) and the table panels (table_panels.h);
// exports in statistics_output_exports.cc.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zevo::output {

// PUTEEC: VALUE by the number encoder in FIELD, its leading blanks dropped,
// appended to LINE at POS (1-based) up to column LIMIT; with TRIM, zeros
// after the decimal point are taken back unless they are all its digits or
// the number is in E notation. POS advances.
void append_number(double value, std::span<char> field, std::int32_t decimals, double threshold,
                   bool trim, std::span<char> line, std::int32_t limit, std::int32_t& pos);

enum class PairForm { kMaxDecimals, kWidth, kShortest };

// One label/value pair of a PUT2S* line: the value is left out when SHOW is
// unset; ARG is MAXDEC (kMaxDecimals) or WIDTH (kWidth).
struct LabelledValue {
  std::string_view label;
  bool show = false;
  double value = 0.0;
  std::int32_t arg = 0;
};
void print_pair_line(PairForm form, const LabelledValue& first, const LabelledValue& second);
// PUT2SI: the same with integers in minimal width.
void print_integer_pair_line(std::string_view label1, bool show1, std::int32_t value1,
                             std::string_view label2, bool show2, std::int32_t value2);

void print_regression_summary(double r, double rsquare, double adjusted, double stderr_);  // PUTMLR
void print_f_test(double ssreg, double ssres, std::int32_t dfreg, double dfres, bool undefined);  // PUTFTS
void print_variance_table(std::int32_t dfreg, double dfres, double ssreg, double ssres);  // PUTSSQ

// The table of variables in the equation: entries K of NAMES (8 characters
// each), B, SEB and BETA are 1-based through ORDER.
struct EquationTable {
  const char* names = nullptr;
  const double* b = nullptr;
  const double* seb = nullptr;
  const double* beta = nullptr;
  const std::int32_t* order = nullptr;
  std::int32_t nvar = 0;
  bool constant = false;
  double bconst = 0.0;
  double seconst = 0.0;
  double df = 0.0;
};
void fill_equation_labels(const EquationTable& t, char* row_labels);                    // PUTVFN
void fill_equation_values(const EquationTable& t, double* table, std::int32_t nrows);  // PUTVFT
// PUTVIE: 0, or 1 when the work memory could not be had (nothing printed).
std::int32_t print_equation_table(const EquationTable& t, std::int32_t* w8, std::int32_t* w4);

// PUTIRS, PUTIRW, PUTQRQ, PUTQRW: LINE blanked, the text BEFORE placed from
// BEFORE_POS, the N values right-justified to end in column ENDS(k) - 1,
// the text AFTER from AFTER_POS, and the line printed.
struct NumberRow {
  std::string_view before;
  std::int32_t before_pos = 0;
  std::string_view after;
  std::int32_t after_pos = 0;
  std::int32_t n = 0;
  const double* values = nullptr;
  const std::int32_t* widths = nullptr;
  const std::int32_t* decimals = nullptr;
  const std::int32_t* ends = nullptr;
  const std::int32_t* small_each = nullptr;  // 32-bit logicals, or null
  bool small_all = false;
};
void print_number_row(std::span<char> line, const NumberRow& row);

}  // namespace zevo::output
