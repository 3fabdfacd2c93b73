// The reporting wrappers the rest of the editor calls instead of the bare
// data matrix operations: a nonzero result is shown as the wrapper's base
// plus the result in the editor's error box and returned unchanged.
#include "dataeditor/matrix/data_matrix.h"

namespace zevo::grid::matrix::reported {
namespace {

// Forwards calls to the data matrix and raises the editor's error box when one fails. Most
// wrappers pass their base and the operation's result through this template, which keeps the
// result's type; a result of 5 from insert_case shows as 3605. Event, pending and case_count do
// their own reporting, because their results are not plain error codes.
template <typename R>
R shown(std::int32_t base, R result) {
  if (result != 0) de_error_box(base + static_cast<std::int32_t>(result));
  return result;
}

}  // namespace

int conv_init() { return shown(3000, dmm_conv_init()); }
int create(void* unused, DataMatrix** out, std::int32_t* a, std::int32_t* b) {
  return shown(3100, dmm_create(unused, out, a, b));
}
int set_view(DataMatrix* d, std::int32_t fv, std::int32_t lv, std::int32_t fc, std::int32_t lc) {
  return shown(3200, dmm_set_view(d, fv, lv, fc, lc));
}
// Begins and ends both pass through here, so the number in the box does not tell which of them
// failed.
std::int16_t request(DataMatrix* d, std::int16_t kind, std::int16_t flag) {
  return shown(3300, dmm_request(d, kind, flag));
}
int insert_case(DataMatrix* d, std::int32_t k) { return shown(3600, dmm_insert_case(d, k)); }
int cell_text(DataMatrix* d, std::int32_t v, std::int32_t k, std::int32_t refill, std::int16_t labels,
              const char** text) {
  return shown(3800, dmm_cell_text(d, v, k, refill, labels, text));
}
int edit_text(DataMatrix* d, std::int32_t v, std::int32_t k, std::int32_t refill, const char** text) {
  return shown(3900, dmm_edit_text(d, v, k, refill, text));
}
// An unknown variable is no error here: dmm_name answers "var" with 0, so no box appears.
int name(DataMatrix* d, std::int32_t v, const char** text) { return shown(3320, dmm_name(d, v, text)); }
int variable_label(DataMatrix* d, std::int32_t v, const char** text) {
  return shown(3340, dmm_variable_label(d, v, text));
}
int missing_texts(DataMatrix* d, std::int32_t v, std::int32_t* code, char** a, char** b, char** c) {
  return shown(3360, dmm_missing_texts(d, v, code, a, b, c));
}
int alignment(DataMatrix* d, std::int32_t v, std::int32_t* out) { return shown(3380, dmm_alignment(d, v, out)); }
int set_alignment(DataMatrix* d, std::int32_t v, std::int16_t a) {
  return shown(3390, dmm_set_alignment(d, v, a));
}
int column_width(DataMatrix* d, std::int32_t v, std::int32_t* out) {
  return shown(3410, dmm_column_width(d, v, out));
}
int set_column_width(DataMatrix* d, std::int32_t v, std::int16_t w) {
  return shown(3420, dmm_set_column_width(d, v, w));
}
int type_class(DataMatrix* d, std::int32_t v, std::int16_t which, std::int16_t flag, std::int32_t* c,
               std::int32_t* s, std::int32_t* w, std::int32_t* dec) {
  return shown(3430, dmm_type_class(d, v, which, flag, c, s, w, dec));
}
// A variable without labels gives 0 and no box; a missing OUT or a failed allocation is reported.
int label_texts(DataMatrix* d, std::int32_t v, LabelPairs* out) { return shown(3450, dmm_label_texts(d, v, out)); }
int label_list(DataMatrix* d, std::int32_t v, ValueLabelEntry** entries, std::int32_t* count) {
  return shown(3460, dmm_label_list(d, v, entries, count));
}

// Result 1 is shown as an ordinary message and not as an error; other nonzero results go to the
// box on base 3520. The caller gets the result in each case.
int event(DataMatrix* d, IntraEvent& ev) {
  const int r = dmm_event(d, ev);
  if (r == 1)
    de_message(29);
  else if (r != 0)
    de_error_box(3520 + r);
  return r;
}

int pending(DataMatrix* d) {
  // Asked with no data matrix: nothing can be pending; the box says why.
  if (!d) {
    de_error_box(3530 + kNoArgument);
    return 0;
  }
  // The answer is yes or no, so it must not go through shown, which would report a 1 as an error.
  return dmm_pending(d);
}

// The return value is the count, so the error comes back separately. After an error the box is
// shown and the count is still returned as received.
std::int32_t case_count(DataMatrix* d) {
  std::int16_t error = 0;
  const std::int32_t n = dmm_case_count(d, &error);
  if (error != 0) de_error_box(3540 + error);
  return n;
}

}  // namespace zevo::grid::matrix::reported
