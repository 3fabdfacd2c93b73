// Exported entry points of the list utilities (zevo/lists.h): each turns its
// pointers into values and calls list_utilities.h. The routines over items
// "of any type" share the integer routines, items being compared bit for bit.
#include "engine/stats/list_utilities.h"
#include "zevo/lists.h"

namespace stats = zevo::stats;

namespace {

// Callers of the C interface get a 4-byte integer that is exactly 1 or 0, so a C++ bool never
// crosses the boundary.
int32_t logical(bool b) { return b ? 1 : 0; }

}  // namespace

extern "C" {

// Membership and set tests.

ZEVO_API int32_t QSTIIN(const int32_t* value, const int32_t* list, const int32_t* n) {
  return logical(stats::list_holds(*value, list, *n));
}
// Same call as QSTIIN: the items are plain 32-bit patterns here, so one scan serves both entry
// points.
ZEVO_API int32_t QSTSIN(const int32_t* value, const int32_t* list, const int32_t* n) {
  return logical(stats::list_holds(*value, list, *n));
}
// The value goes on by address, unlike in the 4-byte tests. The double is only a carrier for 8
// bytes, and equality is decided by the collation routine, not by ==.
ZEVO_API int32_t QSTOIN(const double* value, const double* list, const int32_t* n) {
  return logical(stats::item_list_holds(value, list, *n));
}
// The table holds its n rows one after another, width items each, so with width 3 the second row
// starts at table[3].
ZEVO_API int32_t QSVSIN(const int32_t* width, const int32_t* row, const int32_t* table,
                        const int32_t* n) {
  return logical(stats::table_holds_row(*width, row, table, *n));
}
ZEVO_API int32_t QSVOIN(const int32_t* width, const double* row, const double* table,
                        const int32_t* n) {
  return logical(stats::item_table_holds_row(*width, row, table, *n));
}
// Both lists come first and then both lengths, whereas QTGDIS and STINII put each length right
// after its list. All four are pointers to the same type, so the compiler won't notice a swap.
ZEVO_API int32_t QSTISB(const int32_t* list1, const int32_t* list2, const int32_t* len1,
                        const int32_t* len2) {
  return logical(stats::list_within(list1, list2, *len1, *len2));
}
ZEVO_API int32_t QSTOSB(const double* list1, const double* list2, const int32_t* len1,
                        const int32_t* len2) {
  return logical(stats::item_list_within(list1, list2, *len1, *len2));
}
ZEVO_API int32_t QSTIEQ(const int32_t* list1, const int32_t* list2, const int32_t* len1,
                        const int32_t* len2) {
  return logical(stats::lists_equal_as_sets(list1, list2, *len1, *len2));
}
ZEVO_API int32_t QSTOEQ(const double* list1, const double* list2, const int32_t* len1,
                        const int32_t* len2) {
  return logical(stats::item_lists_equal_as_sets(list1, list2, *len1, *len2));
}
ZEVO_API int32_t QTGDIS(const int32_t* list1, const int32_t* len1, const int32_t* list2,
                        const int32_t* len2) {
  return logical(stats::lists_disjoint(list1, *len1, list2, *len2));
}
ZEVO_API int32_t QTGDUP(const int32_t* list, const int32_t* n) {
  return logical(stats::list_has_repeat(list, *n));
}
ZEVO_API int32_t QTGPOS(const int32_t* list, const int32_t* n) {
  return logical(stats::list_all_positive(list, *n));
}
// Returns a count and not a yes or no, so it bypasses logical.
ZEVO_API int32_t STINII(const int32_t* list1, const int32_t* len1, const int32_t* list2,
                        const int32_t* len2) {
  return stats::shared_count(list1, *len1, list2, *len2);
}
ZEVO_API void STIMAX(const int32_t* list, const int32_t* n, int32_t* max) {
  *max = stats::list_maximum(list, *n);
}
// Differs from STIMAX in its floor: for the list -5, -2 this returns 0 while STIMAX stores -2.
ZEVO_API int32_t TGMXLI(const int32_t* list, const int32_t* n) {
  return stats::list_maximum_or_zero(list, *n);
}

// Deleting and compacting.

ZEVO_API void STIDEL(const int32_t* value, int32_t* list, int32_t* n) {
  // *n binds to a reference, so the callee lowers the caller's own count; it stays as it was when
  // the value is absent.
  stats::delete_first(*value, list, *n);
}
ZEVO_API void STSDEL(const int32_t* value, int32_t* list, int32_t* n) {
  stats::delete_first(*value, list, *n);
}
ZEVO_API void STSDDP(int32_t* list, int32_t* n) { stats::delete_repeats(list, *n); }
// Unlike in STSDDP, n is input only and the shortened count goes to nout. The list itself is still
// rewritten in place.
ZEVO_API void CHKSIL(int32_t* list, const int32_t* n, int32_t* nout) {
  *nout = stats::compact_repeats(list, *n);
}
// k is a row number counted from 1; outside 1..n both the table and the count are left alone.
ZEVO_API void SVODEL(const int32_t* width, const int32_t* k, double* table, int32_t* n) {
  stats::delete_item_row(*width, *k, table, *n);
}
// The list must have its items below lo at the front and those above hi at the end, as an
// ascending list does, because whole end pieces are copied.
ZEVO_API void IVREDU(const int32_t* n, const int32_t* list, const int32_t* lo, const int32_t* hi,
                     int32_t* nout, int32_t* out) {
  *nout = stats::outside_range(*n, list, *lo, *hi, out);
}

// Building lists.

ZEVO_API void ADDINL(int32_t* list, int32_t* n, const int32_t* max, const int32_t* src,
                     const int32_t* nsrc) {
  // n is read and updated, while max is the capacity of list. New items that don't fit are
  // dropped, and no status tells the caller.
  stats::merge_into(list, *n, *max, src, *nsrc);
}
ZEVO_API void ADDSIL(int32_t* list, int32_t* n, const int32_t* max, const int32_t* src,
                     const int32_t* nsrc) {
  stats::merge_into(list, *n, *max, src, *nsrc);
}
// src isn't const here: each item is replaced by its position in the merged list, so a caller that
// still needs the items must keep a copy.
ZEVO_API void ADDINR(int32_t* list, int32_t* n, const int32_t* max, int32_t* src,
                     const int32_t* nsrc) {
  stats::merge_with_positions(list, *n, *max, src, *nsrc);
}
ZEVO_API void CHKINL(const int32_t* list1, const int32_t* len1, const int32_t* list2,
                     const int32_t* len2, int32_t* out, int32_t* nout) {
  *nout = stats::common_items(list1, *len1, list2, *len2, out);
}
// out needs room for up to hi - lo + 1 values. With lo 1, hi 5 and the list 2, 4 it receives 1, 3,
// 5 and nout becomes 3.
ZEVO_API void STIMMC(const int32_t* list, const int32_t* n, const int32_t* lo, const int32_t* hi,
                     int32_t* out, int32_t* nout) {
  *nout = stats::missing_values(list, *n, *lo, *hi, out);
}
ZEVO_API void SVSXSS(const int32_t* width, const int32_t* src, const int32_t* index, int32_t* dst,
                     const int32_t* n) {
  stats::select_rows(*width, src, index, dst, *n);
}
ZEVO_API void SVODIN(const int32_t* width, const double* table1, const int32_t* len1,
                     const double* table2, const int32_t* len2, int32_t* flags) {
  stats::flag_rows_found(*width, table1, *len1, table2, *len2, flags);
}
ZEVO_API void SVODRV(const int32_t* width, const double* table, const int32_t* n, int32_t* flags) {
  stats::flag_repeated_rows(*width, table, *n, flags);
}
// mode 1 reads list and fills vector; mode 2 reads vector and fills list and nlist. That is why
// none of the three is const.
ZEVO_API void SETLTB(int32_t* list, int32_t* nlist, int32_t* vector, const int32_t* n,
                     const int32_t* mode, int32_t* status) {
  *status = stats::list_to_indicators(list, *nlist, vector, *n, *mode);
}

// Moving and clearing.

ZEVO_API void MVSINT(int32_t* a, int32_t* b, const int32_t* n, const uint8_t* tob) {
  // Any nonzero byte selects a to b, and zero selects b to a, so either array may be the one
  // overwritten.
  if (*tob != 0) {
    stats::copy_strided(*n, a, 1, b, 1);
  } else {
    stats::copy_strided(*n, b, 1, a, 1);
  }
}
ZEVO_API void LFALSE(int32_t* flags, const int32_t* n) { stats::clear_flags(flags, *n); }
ZEVO_API void SICOPY(const int32_t* n, const int32_t* x, const int32_t* incx, int32_t* y,
                     const int32_t* incy) {
  stats::copy_strided(*n, x, *incx, y, *incy);
}

}  // extern "C"
