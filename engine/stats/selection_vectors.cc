// Compression and expansion under a selection vector. A position is flagged
// exactly when its entry is 1, and the flagged positions are counted the
// same way, so an entry other than 0 or 1 is an ordinary position and never
// makes a walk run past its array.
#include "engine/stats/selection_vectors.h"

#include <cstddef>

#include "engine/stats/column_major.h"
#include "engine/stats/level1.h"

namespace zevo::stats {

namespace {

bool flagged(const int32_t* sel, int32_t slot) { return sel[slot - 1] == 1; }

int32_t flagged_count(const int32_t* sel, int32_t n) {
  int32_t count = 0;
  for (int32_t i = 1; i <= n; ++i) count += flagged(sel, i) ? 1 : 0;
  return count;
}

// The position of the n-th unflagged entry of sel(1..m), or 0.
int32_t unflagged_position(const int32_t* sel, int32_t m, int32_t n) {
  int32_t seen = 0;
  for (int32_t i = 1; i <= m; ++i)
    if (!flagged(sel, i) && ++seen == n) return i;
  return 0;
}

// A strided vector of slots from 1.
struct Slots {
  double* first;
  std::ptrdiff_t inc;
  double& operator[](int32_t k) const { return first[(k - 1) * inc]; }
};
struct ConstSlots {
  const double* first;
  std::ptrdiff_t inc;
  double operator[](int32_t k) const { return first[(k - 1) * inc]; }
};

void set_slots(Slots y, int32_t from, int32_t to, double value) {
  for (int32_t k = from; k <= to; ++k) y[k] = value;
}

// The backward walk of an expansion: the units (slots or columns) 1..m of
// the target whose entries are not flagged receive the source's units in
// order, the last of them at K; flagged ones get the fill when asked; with
// more room than source, the units after K get the fill too. PUT(k, j)
// moves source unit j into target unit k, FILL_UNIT(k) fills unit k.
template <typename Put, typename Fill>
void expand_backwards(const int32_t* sel, int32_t n, int32_t m, bool fill, Put put,
                      Fill fill_unit) {
  const int32_t s = flagged_count(sel, m);
  const int32_t room = m - s;
  const int32_t last = room <= n ? m : unflagged_position(sel, m, n);
  int32_t j = room < n ? room : n;
  for (int32_t k = last; k >= 1; --k) {
    if (flagged(sel, k)) {
      if (fill) fill_unit(k);
    } else {
      put(k, j);
      --j;
    }
  }
  if (fill && room > n)
    for (int32_t k = last + 1; k <= m; ++k) fill_unit(k);
}

}  // namespace

int32_t sum_items(int32_t n, const int32_t* ix, int32_t incx) {
  if (n <= 0) return 0;
  // A negative increment walks from the far end, so every item read is one
  // of the n the count names.
  const std::ptrdiff_t first = incx >= 0 ? 0 : -static_cast<std::ptrdiff_t>(n - 1) * incx;
  uint32_t sum = 0;
  for (int32_t i = 0; i < n; ++i)
    sum += static_cast<uint32_t>(ix[first + static_cast<std::ptrdiff_t>(i) * incx]);
  return static_cast<int32_t>(sum);
}

int32_t position_of_occurrence(const int32_t* list, int32_t n, int32_t value, int32_t k) {
  if (k <= 0 || n <= 0 || k > n) return 0;
  int32_t seen = 0;
  for (int32_t j = 1; j <= n; ++j)
    if (list[j - 1] == value && ++seen == k) return j;
  return 0;
}

void compress_vector(const double* x, int32_t incx, int32_t n, double* y, int32_t incy, int32_t m,
                     const int32_t* sel, int32_t mode, bool fill, double value) {
  if (n <= 0 || m <= 0 || (mode != 1 && mode != 2) || incx < 1 || incy < 1) return;
  const ConstSlots from{x, incx};
  const Slots to{y, incy};
  const int32_t s = flagged_count(sel, mode == 1 ? n : m);
  if (s == 0) {
    own_copy(n < m ? n : m, x, incx, y, incy);
    if (fill && m > n) set_slots(to, n + 1, m, value);
    return;
  }
  if (mode == 1) {
    int32_t k = 0;
    for (int32_t i = 1; i <= n; ++i) {
      if (flagged(sel, i)) continue;
      if (++k > m) break;
      to[k] = from[i];
    }
    if (fill && n - s < m) set_slots(to, n - s + 1, m, value);
    return;
  }
  expand_backwards(
      sel, n, m, fill, [&](int32_t k, int32_t j) { to[k] = from[j]; },
      [&](int32_t k) { to[k] = value; });
}

void compress_matrix(int32_t lda, const double* a, int32_t nrow, int32_t ncol, int32_t ldb,
                     double* b, int32_t mrow, int32_t mcol, const int32_t* rowsel,
                     const int32_t* colsel, int32_t code, bool fill, double value) {
  const int32_t mode = code / 10, part = code - 10 * mode;
  if ((mode != 1 && mode != 2) || part < 1 || part > 3 || lda < 1 || ldb < 1) return;
  const ColumnMajor<const double> am(a, lda);
  const ColumnMajor<double> bm(b, ldb);
  auto fill_column = [&](int32_t j) {
    for (int32_t i = 1; i <= mrow; ++i) bm(i, j) = value;
  };
  auto column_through_rows = [&](int32_t from, int32_t to) {
    compress_vector(am.ptr(1, from), 1, nrow, bm.ptr(1, to), 1, mrow, rowsel, mode, fill, value);
  };
  switch (part) {
    case 1:
      for (int32_t j = 1; j <= mcol; ++j) {
        if (j <= ncol)
          column_through_rows(j, j);
        else if (fill)
          fill_column(j);
      }
      return;
    case 2:
      for (int32_t i = 1; i <= mrow; ++i) {
        if (i <= nrow) {
          compress_vector(am.ptr(i, 1), lda, ncol, bm.ptr(i, 1), ldb, mcol, colsel, mode, fill,
                          value);
        } else if (fill) {
          for (int32_t j = 1; j <= mcol; ++j) bm(i, j) = value;
        }
      }
      return;
    default:
      break;
  }
  if (mode == 1) {
    int32_t k = 0;
    bool room_left = true;
    for (int32_t j = 1; j <= ncol; ++j) {
      if (flagged(colsel, j)) continue;
      if (k == mcol) {
        room_left = false;
        break;
      }
      column_through_rows(j, ++k);
    }
    if (room_left && fill)
      for (int32_t j = k + 1; j <= mcol; ++j) fill_column(j);
    return;
  }
  expand_backwards(colsel, ncol, mcol, fill, column_through_rows, fill_column);
}

}  // namespace zevo::stats
