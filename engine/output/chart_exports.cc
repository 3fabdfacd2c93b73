// Exported entry points of the charts (declared and documented in
// zevo/charts.h): the chart file, chart objects and elements, character
// plots and scales, the SYLK file and the chart texts. The work is in
// chart_file.cc, chart_objects.cc, character_plots.cc, axis_scales.cc,
// sylk_file.cc and chart_texts.cc.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/chart_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/output/axis_scales.h"
#include "engine/output/character_plots.h"
#include "engine/output/chart_file.h"
#include "engine/output/chart_objects.h"
#include "engine/output/chart_texts.h"
#include "engine/output/sylk_file.h"
#include "zevo/charts.h"

namespace {

using namespace zevo::output;

// Callers pass the declared size and a used length, and the smaller one counts: size 8 with LEN 20
// gives 8 characters. The view refers to the caller's storage and has no terminating zero to rely
// on.
std::string_view text_of(const char* text, std::int32_t size, const std::int32_t* len) {
  if (text == nullptr || size <= 0 || len == nullptr || *len <= 0) return {};
  return {text, static_cast<std::size_t>(std::min(size, *len))};
}

// The output counterpart of text_of: a result can fill neither more than the caller's storage nor
// more than MAXLEN. A null or empty field becomes an empty span, so the text routines are still
// called but have nowhere to write.
std::span<char> field_of(char* text, std::int32_t size, std::int32_t maxlen) {
  if (text == nullptr || size <= 0 || maxlen <= 0) return {};
  return {text, static_cast<std::size_t>(std::min(size, maxlen))};
}

// A null flag counts as false, and any nonzero byte as true; logical() below writes exactly 1 or 0
// back.
bool flag(const std::uint8_t* f) { return f != nullptr && *f != 0; }
std::uint8_t logical(bool b) { return b ? 1 : 0; }

// Gives a fixed array the span type that Piece::int_array is called with, taking the length from
// the array type so that it cannot disagree with the data.
template <std::size_t N>
std::span<const std::int32_t> ints(const std::int32_t (&v)[N]) { return v; }

// The test on N comes before the cast, because a negative count turned into size_t would be
// enormous. The span borrows the caller's array.
std::span<const std::int32_t> int_span(const std::int32_t* v, std::int32_t n) {
  return n <= 0 || v == nullptr ? std::span<const std::int32_t>{} : std::span<const std::int32_t>(v, static_cast<std::size_t>(n));
}

// Shared by the four count writers XYNSER, XYNCAS, XYMSER and XYMCAS, which differ only in element
// code and table word. The element goes out first; the chart table is updated only while ELEMON is
// set.
void count_writer(std::int32_t code, std::int32_t word, std::int32_t* id, std::int32_t* count, std::int32_t* w) {
  write_element(code, *id, {Piece::of(*count)});
  if (CMNXY.ELEMON) set_entry_word(*id, word, *count, w);
}

void scale_out(const Scale& s, double* low, double* step, double* high, std::int32_t* err) {
  *err = s.err;
  // On failure ERR alone is stored, so the caller's LOW, STEP and HIGH keep what they held before
  // the call.
  if (s.err != 0) return;
  *low = s.low;
  *step = s.step;
  *high = s.high;
}

}  // namespace

extern "C" {

/* ---- Chart file ---- */

ZEVO_API void XYINIT(int32_t*) { start_chart_writer(); }
// OK is true on success here and in XYKCIB, while XYGCIB, XYNCIB, XYPCIB, XYQCIB and XYRDLF report
// the opposite sense through a negation. Check the polarity before copying one of these lines.
ZEVO_API void XYBEG(int32_t* w, int32_t* n, uint8_t* ok) { *ok = logical(begin_chart_file(w, *n)); }
ZEVO_API void XYENDF(int32_t* w) { end_chart_file(w); }
ZEVO_API void XYBWRI(const void* bytes, int32_t* count) { write_chart_bytes(bytes, *count); }
ZEVO_API void XYWLIN(int32_t* value) { write_chart_int32(*value); }
ZEVO_API void XYWINT(int16_t* value) { write_chart_int16(*value); }
ZEVO_API void XYWLR(double* value) { write_chart_real(*value); }
ZEVO_API void XYSTR(const char* text, int32_t text_size, int32_t* len) {
  write_chart_text(text_of(text, text_size, len));
}
ZEVO_API void XYELHD(int32_t* code, int32_t* id, int32_t* len) { write_element_header(*code, *id, *len); }
ZEVO_API void XYKILP(int32_t* reason, uint8_t* show) { abandon_chart(*reason, flag(show)); }
// The current id goes out twice, through ID and as the function result, so ID must point to
// storage even when only the result is wanted.
ZEVO_API int32_t XYIDQU(int32_t* id) { return *id = CMNXY.CURID; }
ZEVO_API uint8_t QXYLOW(void) { return logical(low_resolution_wanted()); }

/* ---- Chart objects ---- */

ZEVO_API void XYIDNW(int32_t* id, int32_t* a, int32_t* b, int32_t* kind, int32_t* w) {
  *id = new_object(*a, *b, *kind, 0, w);
}
// Differs from XYIDNW only in the fourth argument of new_object, 1 in place of 0.
ZEVO_API void XYIDN2(int32_t* id, int32_t* a, int32_t* b, int32_t* kind, int32_t* w) {
  *id = new_object(*a, *b, *kind, 1, w);
}
ZEVO_API int32_t XYENDC(int32_t* id, int32_t* w) { return end_object(*id, w); }
ZEVO_API void XYKILC(int32_t* id, int32_t* reason, uint8_t* show, int32_t* w) {
  give_up_object(*id, *reason, flag(show), w);
}
ZEVO_API void XYFLOM(int32_t* id, const char* text, int32_t text_size, int32_t* len, int32_t* w) {
  write_title_line(*id, text_of(text, text_size, len), w);
}
ZEVO_API void XYPROM(int32_t* id, int32_t* before, int32_t* after, int32_t* w) {
  announce_chart(*id, *before, *after, w);
}
ZEVO_API void XYWHIC(int32_t* id, int32_t* w) { print_not_produced(*id, w); }
ZEVO_API uint8_t QXYLOR(int32_t* id, int32_t* status, int32_t* w) {
  return logical(character_chart_wanted(*id, *status, w));
}
ZEVO_API uint8_t QXYSHI(int32_t* id, int32_t* state, int32_t* w) { return logical(object_shown(*id, *state, w)); }

ZEVO_API void XYGCIB(int32_t* w, int32_t* n, uint8_t* fail) { *fail = logical(!allocate_chart_table(w, *n)); }
ZEVO_API void XYICIB(int32_t* w) { clear_chart_table(w); }
ZEVO_API void XYNCIB(int32_t* id, int32_t* w, uint8_t* full) { *full = logical(!register_object(*id, w)); }
ZEVO_API int32_t XYZCIB(int32_t* id, int32_t* w) { return entry_base(*id, w); }
ZEVO_API void XYQCIB(int32_t* id, int32_t* j, int32_t* value, uint8_t* notfound, int32_t* w) {
  *notfound = logical(!entry_word(*id, *j, *value, w));
}
ZEVO_API void XYSCIB(int32_t* id, int32_t* j, int32_t* value, int32_t* w) { set_entry_word(*id, *j, *value, w); }
ZEVO_API void XYMCIB(int32_t* id, int32_t* j, int32_t* value, int32_t* w) { raise_entry_word(*id, *j, *value, w); }
ZEVO_API void XYUCIB(int32_t* id, int32_t* code, int32_t* value, int32_t* w) {
  apply_element_value(*id, *code, *value, w);
}
ZEVO_API void XYPCIB(int32_t* index, int32_t* w, uint8_t* fail) { *fail = logical(!make_table_current(*index, w)); }
ZEVO_API void XYKCIB(int32_t* w, int32_t* newn, uint8_t* ok) { *ok = logical(resize_chart_table(w, *newn)); }

ZEVO_API void XYRDLF(int32_t* row, int32_t* k, uint8_t* invalid) {
  std::array<std::int32_t, 6> r;
  *invalid = logical(!read_limit_row(r, *k));
  // ROW needs room for six integers: all six are overwritten, whatever INVALID says.
  std::copy(r.begin(), r.end(), row);
}
// LIM, FLAGS and MODE each need room for 20 entries. Entry J of a caller that counts from 1 is
// index J - 1 here, the same numbering XYLIMV uses. The last parameter is not read.
ZEVO_API void XYGMIB(int32_t* kind, int32_t* v5, int32_t* state3, int32_t* lim, uint8_t* flags, int32_t* mode,
                     int32_t*) {
  const EntryLimits e = entry_limits(*kind, *v5, *state3);
  for (int j = 0; j < 20; ++j) {
    lim[j] = e.limit[static_cast<std::size_t>(j)];
    flags[j] = logical(e.unchecked[static_cast<std::size_t>(j)]);
    mode[j] = e.mode[static_cast<std::size_t>(j)];
  }
}
ZEVO_API void XYLIMV(int32_t* kind, int32_t* v5, int32_t* j, int32_t* limit, int32_t* mode, int32_t*) {
  *limit = *mode = 0;
  // J counts from 1. The outputs are zeroed before this test, so a J outside 1 to 20 returns limit
  // 0 and mode 0 and never indexes the arrays.
  if (*j < 1 || *j > 20) return;
  // The state is fixed at 1 here, whereas XYGMIB lets the caller choose it, so the two agree only
  // when XYGMIB is called with STATE3 = 1.
  const EntryLimits e = entry_limits(*kind, *v5, 1);
  *limit = e.limit[static_cast<std::size_t>(*j - 1)];
  *mode = e.mode[static_cast<std::size_t>(*j - 1)];
}
ZEVO_API int32_t XYOKHI(int32_t* id, int32_t* w) { return check_object(*id, w); }

/* ---- Generic element writers ---- */

ZEVO_API void XYSINS(int32_t* id, int32_t* i, int32_t* code) { write_element(*code, *id, {Piece::of(*i)}); }
ZEVO_API void XY1LIN(int32_t* id, int32_t* i1, int32_t* i2, int32_t* code) {
  write_element(*code, *id, {Piece::of(*i1), Piece::of(*i2)});
}
ZEVO_API void XYPOIN(int32_t* id, int32_t* i1, int32_t* i2, int32_t* i3, int32_t* i4, int32_t* code) {
  write_element(*code, *id, {Piece::of(*i1), Piece::of(*i2), Piece::of(*i3), Piece::of(*i4)});
}
// N serves only to size the array and is not passed as a piece of its own, unlike in XYCHJN, which
// puts the count in front.
ZEVO_API void XYSINA(int32_t* id, int32_t* n, int32_t* i, int32_t* code) {
  write_element(*code, *id, {Piece::int_array(int_span(i, *n))});
}
ZEVO_API void XYBORI(int32_t* id, double* r, int32_t* code) { write_element(*code, *id, {Piece::real(*r)}); }
ZEVO_API void XY28(int32_t* id, int32_t* i, double* r, int32_t* code) {
  write_element(*code, *id, {Piece::of(*i), Piece::real(*r)});
}
ZEVO_API void XYIVAL(int32_t* id, int32_t* i1, int32_t* i2, double* r, int32_t* code) {
  write_element(*code, *id, {Piece::of(*i1), Piece::of(*i2), Piece::real(*r)});
}
ZEVO_API void XY2VAL(int32_t* id, int32_t* i, double* r1, double* r2, int32_t* code) {
  write_element(*code, *id, {Piece::of(*i), Piece::real(*r1), Piece::real(*r2)});
}
ZEVO_API void XYIIYY(int32_t* id, int32_t* i1, int32_t* i2, double* r1, double* r2, int32_t* code) {
  write_element(*code, *id, {Piece::of(*i1), Piece::of(*i2), Piece::real(*r1), Piece::real(*r2)});
}
ZEVO_API void XYCONS(int32_t* id, int32_t* i1, int32_t* i2, int32_t* i3, double* r, int32_t* code) {
  write_element(*code, *id, {Piece::of(*i1), Piece::of(*i2), Piece::of(*i3), Piece::real(*r)});
}
ZEVO_API void XYVECT(int32_t* id, int32_t* i1, int32_t* i2, int32_t* n, double* r, int32_t* code) {
  // A null array or a count of zero or less gives an empty array piece; the element is still
  // written with I1 and I2.
  const std::span<const double> reals =
      *n <= 0 || r == nullptr ? std::span<const double>{} : std::span<const double>(r, static_cast<std::size_t>(*n));
  write_element(*code, *id, {Piece::of(*i1), Piece::of(*i2), Piece::real_array(reals)});
}
ZEVO_API void XY2STR(int32_t* id, int32_t* i, const char* text, int32_t text_size, int32_t* len, int32_t* code) {
  // Codes 160 and 161 take the short limit, which agrees with XYLGND, the fixed writer of element
  // 160. Other codes pass -1 in place of a limit.
  const std::int32_t limit = *code == 160 || *code == 161 ? CMNXY.SHTLIM : -1;
  write_element(*code, *id, {Piece::of(*i), Piece::text_of(text_of(text, text_size, len), limit)});
}
ZEVO_API void XY222S(int32_t* id, int32_t* i1, int32_t* i2, const char* text, int32_t text_size, int32_t* len,
                     int32_t* code) {
  write_element(*code, *id,
                {Piece::of(*i1), Piece::of(*i2), Piece::text_of(text_of(text, text_size, len), CMNXY.TXTLIM)});
}
ZEVO_API void XYTITL(int32_t* id, const char* text, int32_t text_size, int32_t* len, int32_t* code) {
  // Code 510 gets half the short limit, by integer division, and every other code the general text
  // limit.
  const std::int32_t limit = *code == 510 ? CMNXY.SHTLIM / 2 : CMNXY.TXTLIM;
  write_element(*code, *id, {Piece::text_of(text_of(text, text_size, len), limit)});
}

/* ---- Fixed-code element writers ---- */

ZEVO_API void XYLBXN(int32_t* id, int32_t* i, double* r) { write_element(140, *id, {Piece::of(*i), Piece::real(*r)}); }
ZEVO_API void XYLBXA(int32_t* id, int32_t* i, const char* text, int32_t text_size, int32_t* len, int32_t* w) {
  std::string_view t = text_of(text, text_size, len);
  // Leading blanks go before the limit is applied, so they do not use up any of it. For an
  // all-blank text the search returns npos, and the minimum turns that into the full size, since
  // removing more than the view holds is undefined.
  t.remove_prefix(std::min(t.find_first_not_of(' '), t.size()));
  write_element(150, *id, {Piece::of(*i), Piece::text_of(t, CMNXY.SHTLIM / 2)});
  // Word 18 is raised and not set as in count_writer, because labels arrive one at a time and each
  // call knows only its own index I.
  if (CMNXY.ELEMON) raise_entry_word(*id, 18, *i, w);
}
ZEVO_API void XYLGND(int32_t* id, int32_t* i, const char* text, int32_t text_size, int32_t* len) {
  write_element(160, *id, {Piece::of(*i), Piece::text_of(text_of(text, text_size, len), CMNXY.SHTLIM)});
}
ZEVO_API void XYSCAT(int32_t* id, int32_t* i, double* x, double* y) {
  // Returning early keeps NPTS in step with the elements: a point is counted only if it was handed
  // to the writer. XYSCLB shares this counter, and XYY does the same with NYY.
  if (!CMNXY.ELEMON) return;
  write_element(180, *id, {Piece::of(*i), Piece::real(*x), Piece::real(*y)});
  ++CMNXY.NPTS;
}
ZEVO_API void XYSCLB(int32_t* id, int32_t* i, double* x, double* y, const char* text, int32_t text_size,
                     int32_t* len) {
  if (!CMNXY.ELEMON) return;
  write_element(200, *id, {Piece::of(*i), Piece::real(*x), Piece::real(*y), Piece::text_of(text_of(text, text_size, len), -1)});
  ++CMNXY.NPTS;
}
ZEVO_API void XYSRTY(int32_t* id, int32_t* i1, int32_t* i2, int32_t* i3, int32_t* i4) {
  write_element(430, *id, {Piece::of(*i1), Piece::of(*i2), Piece::of(*i3), Piece::of(*i4)});
}
ZEVO_API void XYOUTC(int32_t* id, int32_t* i1, int32_t* i2, int32_t* i3, double* r, const char* text,
                     int32_t text_size, int32_t* len) {
  // The piece is built first because its text, after any limit, supplies the length written just
  // ahead of it. Taking the length from LEN could disagree with the text, for instance when LEN
  // exceeds the declared size.
  const Piece t = Piece::text_of(text_of(text, text_size, len), -1);
  write_element(480, *id, {Piece::of(*i1), Piece::of(*i2), Piece::of(*i3), Piece::real(*r),
                           Piece::of(static_cast<std::int32_t>(t.text.size())), t});
}
ZEVO_API void XYY(int32_t* id, int32_t* i1, int32_t* i2, double* r) {
  if (!CMNXY.ELEMON) return;
  write_element(570, *id, {Piece::of(*i1), Piece::of(*i2), Piece::real(*r)});
  ++CMNXY.NYY;
}
ZEVO_API void XYATTR(int32_t* id, int32_t* a1, int32_t* a2, int32_t* a3, int32_t* a4, int32_t* a5) {
  // The five values are gathered into one array piece. The array is local, so it has to stay in
  // scope until write_element returns.
  const std::int32_t a[5] = {*a1, *a2, *a3, *a4, *a5};
  write_element(535, *id, {Piece::int_array(ints(a))});
}
ZEVO_API void XYSPHD(int32_t* id) {
  if (CMNGLB.NSPLIT == 0) return;
  // The length is the smaller of the buffer and the page width, so a wide page cannot read past
  // LINE. A negative width is raised to 0 before the cast, which would otherwise make it huge.
  const std::string_view line(CMNSPH.LINE, std::min<std::size_t>(sizeof CMNSPH.LINE,
                                                               static_cast<std::size_t>(std::max(CMNGLB.PAGWID, 0))));
  const Piece t = Piece::text_of(line, CMNXY.TXTLIM);
  // An empty heading writes no element at all, unlike the other text writers, which pass an empty
  // piece on.
  if (t.text.empty()) return;
  write_element(40, *id, {t});
}
ZEVO_API void XYCHJN(int32_t* n, int32_t* list, const char* text, int32_t text_size, int32_t* len) {
  const std::span<const std::int32_t> ids = int_span(list, *n);
  const Piece t = Piece::text_of(text_of(text, text_size, len), CMNXY.TXTLIM);
  // The element is filed under the first id of the list, or 0 for an empty list. Its pieces are
  // the count, with a negative N raised to 0, the ids, the text length and the text.
  write_element(260, ids.empty() ? 0 : ids[0],
                {Piece::of(std::max(*n, 0)), Piece::int_array(ids), Piece::of(static_cast<std::int32_t>(t.text.size())), t});
}
// The pairs of code and word are 50 and 6, 60 and 9, 70 and 7, 80 and 10. The words do not follow
// the order of the codes, so take care when adding one.
ZEVO_API void XYNSER(int32_t* id, int32_t* count, int32_t* w) { count_writer(50, 6, id, count, w); }
ZEVO_API void XYNCAS(int32_t* id, int32_t* count, int32_t* w) { count_writer(60, 9, id, count, w); }
ZEVO_API void XYMSER(int32_t* id, int32_t* count, int32_t* w) { count_writer(70, 7, id, count, w); }
ZEVO_API void XYMCAS(int32_t* id, int32_t* count, int32_t* w) { count_writer(80, 10, id, count, w); }

/* ---- Character plots and scales ---- */

ZEVO_API int32_t LCHNEW(int32_t* w, double* xa, double* x0, double* y0, double* yb, int32_t* xdiv,
                        int32_t* ydiv, double* xstep, double* ystep, int32_t* ncols, int32_t* nrows) {
  // The values fill PlotFrame by position, and neighbouring fields share a type. Swapping two of
  // them, or reordering the struct, would still compile and would draw a wrong plot.
  return new_plot(w, {*xa, *x0, *y0, *yb, *xdiv, *ydiv, *xstep, *ystep, *ncols, *nrows});
}
ZEVO_API void LCHPNT(int32_t* w, int32_t* p, int32_t* code, double* x, double* y, const char* sym1,
                     int32_t sym1_size, const char* sym2, int32_t sym2_size) {
  // Only the first character of each symbol is used; a null or empty one becomes a blank. A blank
  // SYM1 leaves its cell open to the joining line.
  place_point(w, *p, *code, *x, *y, sym1 != nullptr && sym1_size > 0 ? sym1[0] : ' ',
              sym2 != nullptr && sym2_size > 0 ? sym2[0] : ' ');
}
ZEVO_API void LCHPRT(int32_t* w, int32_t* p, const char* titles, int32_t titles_size, int32_t* tlen, int32_t* nt,
                     const char* xlabel, int32_t xlabel_size, int32_t* xlen, const char* ylabel,
                     int32_t ylabel_size, int32_t* ylen) {
  // The titles go in at their full declared size, because TLEN is the length of one piece and not
  // of the whole text. print_plot uses this size to stop before an incomplete piece.
  const std::string_view all = titles == nullptr || titles_size <= 0
                                   ? std::string_view{}
                                   : std::string_view(titles, static_cast<std::size_t>(titles_size));
  print_plot(w, *p, all, *tlen, *nt, text_of(xlabel, xlabel_size, xlen), text_of(ylabel, ylabel_size, ylen));
}
ZEVO_API void LCHDEL(int32_t* w, int32_t* p) { delete_plot(w, *p); }
ZEVO_API void LCHSCL(double* xmin, double* xmax, int32_t* n, double* low, int32_t* div, double* step,
                     double* high, uint8_t* fixlow, uint8_t* fixhigh) {
  const PlotAxis axis = plot_axis(*xmin, *xmax, *n, flag(fixlow), flag(fixhigh));
  *step = axis.step;
  // STEP has already been stored at this point. When no scale was found the caller therefore sees
  // 1.79e308 there, while LOW, DIV and HIGH keep their old values.
  if (!axis.found) return;
  *low = axis.low;
  *div = axis.div;
  *high = axis.high;
}
ZEVO_API void GENSCL(double* xmin, double* xmax, int32_t* n, double* steps, int32_t* nsteps, double* low,
                     double* step, double* high, int32_t* err) {
  // The count has to be tested before the span is made, since a negative value cast to size_t
  // would describe a huge table. ERR 1 is the same answer nice_scale gives for an empty one.
  if (*nsteps <= 0 || steps == nullptr) {
    *err = 1;
    return;
  }
  scale_out(nice_scale(*xmin, *xmax, *n, {steps, static_cast<std::size_t>(*nsteps)}), low, step, high, err);
}
ZEVO_API void GENONE(double* xmin, double* xmax, int32_t* n, double* steps, int32_t* nsteps, double* low,
                     double* step, double* high, int32_t* err, uint8_t* fixlow, uint8_t* fixhigh) {
  if (*nsteps <= 0 || steps == nullptr) {
    *err = 1;
    return;
  }
  // With both flags set, one_end_scale holds the low end and lets the high end move. A caller who
  // wants both ends fixed needs GENTWO.
  scale_out(one_end_scale(*xmin, *xmax, *n, {steps, static_cast<std::size_t>(*nsteps)}, flag(fixlow), flag(fixhigh)),
            low, step, high, err);
}
ZEVO_API void GENTWO(double* xmin, double* xmax, int32_t* n, double* low, double* step, double* high, int32_t* err) {
  scale_out(fixed_scale(*xmin, *xmax, *n), low, step, high, err);
}
ZEVO_API void NELSCL(float* xmin, float* xmax, int32_t* n, float* low, float* step, float* high, int32_t* err) {
  // The search runs in double precision on the built-in table, and only the results are narrowed
  // to float. As in scale_out, a failure leaves the three outputs alone.
  const Scale s = nice_scale(*xmin, *xmax, *n, kNiceSteps);
  *err = s.err;
  if (s.err > 0) return;
  *low = static_cast<float>(s.low);
  *step = static_cast<float>(s.step);
  *high = static_cast<float>(s.high);
}
ZEVO_API void FBOUND(double* step, double* x, int32_t* dir, int32_t* err, double* bound) {
  const Bound b = round_to_step(*step, *x, *dir);
  *err = b.err;
  // BOUND is stored only on success, so a caller must look at ERR before using it.
  if (b.err == 0) *bound = b.bound;
}

/* ---- SYLK ---- */

ZEVO_API void TSMSOF(int32_t* file, int32_t* w) { *file = open_sylk_file(w); }
ZEVO_API void TSMSSH(int32_t* n, const char* name, int32_t name_size, int32_t* nlen, const char* label1,
                     int32_t label1_size, int32_t* l1len, const char* label2, int32_t label2_size,
                     int32_t* l2len, uint8_t* flag1, uint8_t* flag2, int32_t* file) {
  write_series_header(*n, text_of(name, name_size, nlen), text_of(label1, label1_size, l1len),
                      text_of(label2, label2_size, l2len), flag(flag1), flag(flag2), *file);
}
ZEVO_API void TSMSES(const char* text, int32_t text_size, int32_t* len, int32_t* row, int32_t* col, int32_t* file) {
  write_text_cell(text_of(text, text_size, len), *row, *col, *file);
}
ZEVO_API void TSMSEV(double* value, uint8_t* missing, int32_t* row, int32_t* col, int32_t* file) {
  // VALUE is read even when MISSING is set, so it must point to a number in either case.
  write_number_cell(*value, flag(missing), *row, *col, *file);
}
ZEVO_API void TSMSLC(int32_t* file, int32_t* n, const char* title, int32_t title_size, int32_t* tlen,
                     uint8_t* flagc, uint8_t* flagb, uint8_t* flaga, int32_t* v) {
  write_chart_description(*file, *n, text_of(title, title_size, tlen), flag(flagc), flag(flagb), flag(flaga), *v);
}
ZEVO_API void TSMSCF(int32_t* file, uint8_t* valid) { close_sylk_file(*file, flag(valid)); }
ZEVO_API void TSMSWB(int32_t* file, const char* text, int32_t text_size, int32_t* len) {
  write_sylk_record(*file, text_of(text, text_size, len));
}

/* ---- Chart texts ---- */

ZEVO_API void XYSPHS(int32_t* w, int32_t* linelen, char* line, int32_t line_size, int32_t* start, int32_t* end) {
  // LINELEN and the declared size both cap the field. If nothing is left, END becomes 0 without a
  // call to split_file_text.
  const std::span<char> l = field_of(line, line_size, *linelen);
  *end = l.empty() ? 0 : split_file_text(w, l, *start);
}
// VALUE is handed on as a pointer and not read here, unlike the numbers in most of these entry
// points. XYVLLB below takes the same route without the LABELS and TRIM choices.
ZEVO_API void XYVLBN(int32_t* var, double* value, int32_t* maxlen, char* text, int32_t text_size, int32_t* len,
                     uint8_t* fullstr, int32_t* w, uint8_t* labels, uint8_t* trim) {
  *len = value_text_with_name(*var, value, field_of(text, text_size, *maxlen), flag(fullstr), 255, w,
                              flag(labels), flag(trim));
}
ZEVO_API void XYVLLB(int32_t* var, double* value, int32_t* maxlen, char* text, int32_t text_size, int32_t* len,
                     uint8_t* fullstr, int32_t* w) {
  *len = value_text(*var, value, field_of(text, text_size, *maxlen), flag(fullstr), 255, w);
}
ZEVO_API void XYVTTL(int32_t* var, int32_t* maxlen, char* text, int32_t text_size, int32_t* len, int32_t* w) {
  *len = variable_title(*var, field_of(text, text_size, *maxlen), w);
}
ZEVO_API void XYWNAM(int32_t* w, int32_t* n, int32_t* vars, int32_t* maxlen, char* text, int32_t text_size,
                     int32_t* pos, int32_t* len) {
  *len = name_list(w, int_span(vars, *n), field_of(text, text_size, *maxlen), *pos);
}
ZEVO_API void XYWGTV(int32_t* w, int32_t* maxlen, char* text, int32_t text_size, int32_t* pos, int32_t* len,
                     uint8_t* f) {
  *len = weight_note(w, field_of(text, text_size, *maxlen), *pos, flag(f));
}
ZEVO_API void XYTMSG(uint8_t* f, int32_t* a, int32_t* b, int32_t* c, int32_t* len1, char* text1, int32_t text1_size,
                     int32_t* len2, char* text2, int32_t text2_size) {
  // The caller gives no MAXLEN for either text, so 255 takes its place; a smaller declared size
  // still wins. Each text has its own length variable, and the pairs must stay together.
  time_series_notes(flag(f), *a, *b, *c, field_of(text1, text1_size, 255), *len1, field_of(text2, text2_size, 255),
                    *len2);
}

}  // extern "C"
