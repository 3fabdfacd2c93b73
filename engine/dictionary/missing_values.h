// The missing-value tests: whether a value of a case is the system-missing
// value or one of its variable's user-missing values, for one value and for
// a list of a case's values. During a data pass the tests read a private
// copy of the active dictionary's control block taken when the pass began;
// outside a pass every call takes a fresh copy.
#pragma once

#include <cstdint>

#include <cstring>

#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/dictionary_store.h"
#include "engine/memory/workspace.h"

namespace zevo::dict {

using memory::Workspace;

// The position of the extension of the pass's copy of the control block
// while a data pass holds a valid copy, else 0.
extern std::int32_t pass_extension;

// The cell of the pass's copy that counts the dictionary's pool of
// user-missing values, or 0 when no pass holds a copy inside W.
inline std::int64_t pool_count_cell(Workspace w) {
  const std::int32_t ext = pass_extension;
  return ext != 0 && w.holds(ext, kExtensionCells) ? std::int64_t{ext} + 3 : 0;
}

// True when value_missing (not SYS_ONLY) would answer no without a report:
// a pass is on, VALUE is not the system-missing value and the dictionary's
// pool of user-missing values, as its extension now counts it, is empty.
// False means only that value_missing must be asked. Inline: the executor
// tests every value it loads from the case vector.
inline bool surely_not_missing(Workspace w, double value) {
  const std::int64_t count = pool_count_cell(w);
  return count != 0 && std::memcmp(&value, &CMNGLB.SYSMIS, 8) != 0 && w.cell(count) == 0;
}

// Fills the private copy from the active dictionary; 0 or 422. The valid
// flag is left alone.
std::int32_t take_copy(Workspace w);
// Takes the copy and marks it valid (error 422, catastrophic, when it fails).
void begin_pass(Workspace w);
void end_pass();

bool value_missing(Workspace w, const double& value, std::int32_t n, bool sys_only);
bool any_missing(Workspace w, const double* values, std::int32_t n, const std::int32_t* list, bool sys_only);
std::int32_t count_missing(Workspace w, const double* values, std::int32_t n, const std::int32_t* list,
                           bool sys_only);
// OUT(i) = VALUES(LIST(i)), or the system-missing value when that is missing;
// returns the number missing.
std::int32_t copy_missing(Workspace w, const double* values, double* out, std::int32_t n,
                          const std::int32_t* list, bool sys_only);

}  // namespace zevo::dict
