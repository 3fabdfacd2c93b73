// A view of a caller's column-major matrix with positions from 1, the way
// the exported routines of this folder address their arrays: element (i, j)
// is array element (j - 1) * ld + i. Offsets are formed in ptrdiff_t so that
// no product of a position and a leading dimension overflows.
#ifndef ZEVO_STATS_COLUMN_MAJOR_H
#define ZEVO_STATS_COLUMN_MAJOR_H

#include <cstddef>
#include <cstdint>

namespace zevo::stats {

template <typename T>
class ColumnMajor {
 public:
  ColumnMajor(T* first, int32_t ld) : first_(first), ld_(ld) {}
  T& operator()(int32_t i, int32_t j) const { return *ptr(i, j); }
  T* ptr(int32_t i, int32_t j) const {
    return first_ + (static_cast<std::ptrdiff_t>(j) - 1) * ld_ + (i - 1);
  }
  int32_t ld() const { return ld_; }

 private:
  T* first_;
  std::ptrdiff_t ld_;
};

}  // namespace zevo::stats

#endif
