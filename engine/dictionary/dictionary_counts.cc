// Entry counts of the four mirrored dictionaries (see dictionary_counts.h).
#include "engine/dictionary/dictionary_counts.h"

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/dictionary/dictionary_store.h"

namespace zevo::dict {

// Counts a dictionary's entries by making it the active one for a moment: its handle goes into
// CMNDIC, refresh_counts fills in the totals, and then the former handle returns and the totals
// are refreshed again.
std::int32_t scratch_dictionary_handle() { return CMNOBV.AREA[1]; }
std::int32_t vector_dictionary_handle() { return CMNTPM.VECDIC; }

std::int32_t dictionary_entries(std::int32_t* w, std::int32_t k) {
  if (k == 4) return kSystemVariables;
  if (k < 1 || k > 3) return 0;
  const std::int32_t active = CMNDIC.HANDLE;
  std::int32_t count = 0;
  guarded([&] {
    if (k == 2) CMNDIC.HANDLE = scratch_dictionary_handle();
    if (k == 3) CMNDIC.HANDLE = vector_dictionary_handle();
    refresh_counts(Workspace(w));
    count = CMNDIC.NENTRY;
    CMNDIC.HANDLE = active;
    if (k != 1) refresh_counts(Workspace(w));
  });
  // Repeated outside the guarded block, so the active handle returns even when a refresh ended
  // that block early.
  CMNDIC.HANDLE = active;
  return count;
}

}  // namespace zevo::dict
