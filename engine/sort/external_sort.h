// The external sort of cases (SRTFIL) and its memory plan (SRTFMC): cases
// pulled from the caller's read routine are ordered by replacement selection
// in a work area the caller lends; when they do not all fit, the sorted runs
// go to the run store (sort_work_file.h) and are merged up to seven at a time
// until the last merge feeds the caller's write routine. The order is total
// (keys, then input position): a stable sort.
#pragma once

#include <cstdint>

namespace zevo::sort {

using CaseRoutine = std::int32_t (*)(void* context, double* values, std::int32_t* w);

struct SortRequest {
  void* context = nullptr;
  CaseRoutine read = nullptr;
  CaseRoutine write = nullptr;
  std::int32_t w = 0;
  const std::int32_t* keys = nullptr;
  std::int32_t nk = 0;
  bool compact = false;
  bool check_order = false;
  std::int32_t* work = nullptr;
  std::int32_t work_size = 0;
};

// SRTFIL: the status (0, 2, 5..11, 14 or a routine's own); IN_ORDER as the
// exported routine documents.
std::int32_t sort_cases(const SortRequest& request, bool& in_order);

struct SortMemory {
  std::int32_t minimum = 0;
  std::int32_t full = 0;
};

// SRTFMC: the least work size, and the size that sorts CASES cases in
// memory (-1 when CASES <= 0, which becomes 2147483647).
SortMemory sort_memory(std::int32_t w, bool compact, std::int32_t nk, const std::int32_t* keys,
                       std::int32_t& cases);

}  // namespace zevo::sort
