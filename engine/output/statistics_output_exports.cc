// Exported entry points of the shared statistics output (declared and
// documented in zevo/panels.h). The work is in statistics_output.cc.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/output/statistics_output.h"
#include "zevo/panels.h"

namespace {

using namespace zevo::output;

// Character arguments come with their declared size by value and the used length by address; the
// smaller one counts. Size 8 with length 12 gives 8 characters. A null pointer or a length below 1
// gives an empty text, which the callers append or skip without a special case.
std::string_view text_of(const char* text, std::int32_t size, const std::int32_t* len) {
  if (text == nullptr || size <= 0 || len == nullptr || *len <= 0) return {};
  return {text, static_cast<std::size_t>(std::min(size, *len))};
}

// The label comes in 4-byte words, but LEN counts characters: three words hold a LEN of 12. There
// is no declared size here, so LEN alone bounds the text and the words must cover it.
std::string_view words_of(const std::int32_t* words, const std::int32_t* len) {
  if (words == nullptr || *len <= 0) return {};
  return {reinterpret_cast<const char*>(words), static_cast<std::size_t>(*len)};
}

// A null pointer counts as false, so a logical argument may be left out; any nonzero byte is true.
bool flag(const std::uint8_t* f) { return f != nullptr && *f != 0; }

// The writable counterpart of text_of. An empty span makes the fills and placements in
// print_number_row do nothing, but LEN itself must be a valid pointer whenever LINE and its size
// are.
std::span<char> line_of(char* line, std::int32_t size, const std::int32_t* len) {
  if (line == nullptr || size <= 0 || *len <= 0) return {};
  return {line, static_cast<std::size_t>(std::min(size, *len))};
}

// The initializer follows the member order of EquationTable, so the two must change together.
// Arrays are passed on as they are and may be null if the callee does not read them; NVAR, BCONST,
// SECONST and DF are read here and must point to values.
EquationTable equation_of(const char* names, const double* b, const double* seb, const double* beta,
                          const int32_t* order, const int32_t* nvar, const uint8_t* constant,
                          const double* bconst, const double* seconst, const double* df) {
  return {names, b, seb, beta, order, *nvar, flag(constant), *bconst, *seconst, *df};
}

}  // namespace

extern "C" {

ZEVO_API void PUTEEC(const double* value, char* field, int32_t field_size, const int32_t* width,
                     const int32_t* decimals, const double* threshold, const uint8_t* trim,
                     char* line, int32_t line_size, const int32_t* limit, int32_t* pos) {
  // On this return FIELD, LINE and POS are left as they were. The later tests on decimals, limit
  // and position are made in append_number.
  if (*width <= 0 || field == nullptr || field_size <= 0 || line == nullptr || line_size <= 0) return;
  // The encoder gets the smaller of WIDTH and the declared size: width 12 in a field of 8 uses 8.
  // FIELD is the caller's own storage and keeps the encoded number with its leading blanks;
  // trimming of zeros changes only LINE.
  append_number(*value, {field, static_cast<std::size_t>(std::min(*width, field_size))}, *decimals,
                *threshold, flag(trim), {line, static_cast<std::size_t>(line_size)}, *limit, *pos);
}

ZEVO_API void PUT2SD(const char* label1, int32_t label1_size, const int32_t* len1,
                     const uint8_t* show1, const double* value1, const int32_t* maxdec1,
                     const char* label2, int32_t label2_size, const int32_t* len2,
                     const uint8_t* show2, const double* value2, const int32_t* maxdec2) {
  // The values and decimal limits are read even when the show flags are off, so their pointers
  // must be valid in either case.
  print_pair_line(PairForm::kMaxDecimals, {text_of(label1, label1_size, len1), flag(show1), *value1, *maxdec1},
                  {text_of(label2, label2_size, len2), flag(show2), *value2, *maxdec2});
}

ZEVO_API void PUT2SE(const char* label1, int32_t label1_size, const int32_t* len1,
                     const uint8_t* show1, const double* value1, const int32_t* width1,
                     const char* label2, int32_t label2_size, const int32_t* len2,
                     const uint8_t* show2, const double* value2, const int32_t* width2) {
  // The last argument of each pair is a width here: the kWidth form reads it as the size of the
  // field, cut to 20, where PUT2SD uses it as a limit on the decimals.
  print_pair_line(PairForm::kWidth, {text_of(label1, label1_size, len1), flag(show1), *value1, *width1},
                  {text_of(label2, label2_size, len2), flag(show2), *value2, *width2});
}

ZEVO_API void PUT2SR(const char* label1, int32_t label1_size, const int32_t* len1,
                     const uint8_t* show1, const double* value1, const char* label2,
                     int32_t label2_size, const int32_t* len2, const uint8_t* show2,
                     const double* value2) {
  // ARG is passed as 0 only to fill the structure; the kShortest form does not read it.
  print_pair_line(PairForm::kShortest, {text_of(label1, label1_size, len1), flag(show1), *value1, 0},
                  {text_of(label2, label2_size, len2), flag(show2), *value2, 0});
}

ZEVO_API void PUT2SI(const char* label1, int32_t label1_size, const int32_t* len1,
                     const uint8_t* show1, const int32_t* value1, const char* label2,
                     int32_t label2_size, const int32_t* len2, const uint8_t* show2,
                     const int32_t* value2) {
  // Integers bypass the number encoder and get just the characters they need, so neither width nor
  // decimals is passed.
  print_integer_pair_line(text_of(label1, label1_size, len1), flag(show1), *value1,
                          text_of(label2, label2_size, len2), flag(show2), *value2);
}

ZEVO_API void PUTMLR(const double* r, const double* rsquare, const double* adjrsquare,
                     const double* stderr_) {
  print_regression_summary(*r, *rsquare, *adjrsquare, *stderr_);
}

ZEVO_API void PUTFTS(const double* ssreg, const double* ssres, const int32_t* dfreg,
                     const double* dfres, const uint8_t* undefined) {
  // UNDEFINED may be null, which means the F value is computed; then SSRES and DFREG are divisors
  // and must not be zero.
  print_f_test(*ssreg, *ssres, *dfreg, *dfres, flag(undefined));
}

ZEVO_API void PUTSSQ(const int32_t* dfreg, const double* dfres, const double* ssreg,
                     const double* ssres) {
  print_variance_table(*dfreg, *dfres, *ssreg, *ssres);
}

// WS8 goes on as 32-bit words, the type GETMEM takes for both areas, and is turned back into
// doubles once the index is known. STATUS is set on each call: 1 when memory fell short, 0
// otherwise, which includes an equation with no rows to print.
ZEVO_API void PUTVIE(const char* names, const double* b, const double* seb, const double* beta,
                     const int32_t* order, const int32_t* nvar, const uint8_t* constant,
                     const double* bconst, const double* seconst, const double* df, double* ws8,
                     int32_t* ws4, int32_t* status) {
  *status = print_equation_table(equation_of(names, b, seb, beta, order, nvar, constant, bconst, seconst, df),
                                 reinterpret_cast<std::int32_t*>(ws8), ws4);
}

ZEVO_API void PUTVFN(const char* names, const int32_t* order, const int32_t* nvar,
                     const uint8_t* constant, char* rowlabels) {
  // The label routine reads only the names, the order, the count and the constant flag. The three
  // scalars still have to point somewhere because equation_of reads them, so they share one zero.
  const double none = 0.0;
  fill_equation_labels(equation_of(names, nullptr, nullptr, nullptr, order, nvar, constant, &none, &none, &none),
                       rowlabels);
}

ZEVO_API void PUTVFT(const double* b, const double* seb, const double* beta, const int32_t* order,
                     const int32_t* nvar, const uint8_t* constant, const double* bconst,
                     const double* seconst, const double* df, double* table,
                     const int32_t* nrows) {
  // Names are not read when the values are filled, so null is passed for them. TABLE must hold
  // five columns of NROWS doubles.
  fill_equation_values(equation_of(nullptr, b, seb, beta, order, nvar, constant, bconst, seconst, df),
                       table, *nrows);
}

ZEVO_API void PUTIRS(char* line, int32_t line_size, const int32_t* len, const int32_t* label,
                     const int32_t* lablen, const int32_t* labpos, const int32_t* n,
                     const double* values, const int32_t* widths, const int32_t* decs,
                     const int32_t* ends, const int32_t* small) {
  // SMALL is an array with one 32-bit logical for each value; if it is null, SMALL_ALL decides,
  // and that is false here. The empty second text is skipped, so its position 0 is not used.
  NumberRow row{words_of(label, lablen), *labpos, {}, 0, *n, values, widths, decs, ends, small, false};
  print_number_row(line_of(line, line_size, len), row);
}

ZEVO_API void PUTIRW(char* line, int32_t line_size, const int32_t* len, const int32_t* label,
                     const int32_t* lablen, const int32_t* labpos, const int32_t* n,
                     const double* values, const int32_t* widths, const int32_t* decs,
                     const int32_t* ends, const uint8_t* small) {
  // Here SMALL is a single byte for the whole row. SMALL_EACH must be null, or it would take
  // precedence over that flag.
  NumberRow row{words_of(label, lablen), *labpos, {}, 0, *n, values, widths, decs, ends, nullptr, flag(small)};
  print_number_row(line_of(line, line_size, len), row);
}

ZEVO_API void PUTQRQ(char* line, int32_t line_size, const int32_t* len, const char* label1,
                     int32_t label1_size, const int32_t* len1, const int32_t* pos1,
                     const char* label2, int32_t label2_size, const int32_t* len2,
                     const int32_t* pos2, const int32_t* n, const double* values,
                     const int32_t* widths, const int32_t* decs, const int32_t* ends,
                     const uint8_t* small) {
  // The second text is placed after the numbers, so where the two overlap the text is what gets
  // printed.
  NumberRow row{text_of(label1, label1_size, len1), *pos1, text_of(label2, label2_size, len2), *pos2, *n,
                values, widths, decs, ends, nullptr, flag(small)};
  print_number_row(line_of(line, line_size, len), row);
}

ZEVO_API void PUTQRW(char* line, int32_t line_size, const int32_t* len, const char* label,
                     int32_t label_size, const int32_t* lablen, const int32_t* labpos,
                     const int32_t* n, const double* values, const int32_t* widths,
                     const int32_t* decs, const int32_t* ends, const uint8_t* small) {
  // Differs from PUTIRW in the label alone: it is character data with a declared size, so its
  // length is limited to that size.
  NumberRow row{text_of(label, label_size, lablen), *labpos, {}, 0, *n, values, widths, decs, ends, nullptr,
                flag(small)};
  print_number_row(line_of(line, line_size, len), row);
}

}  // extern "C"
