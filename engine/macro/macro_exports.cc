// The exported entry points of the macro facility (zevo/macro.h): they
// turn pointers into views and call macro_definitions.h and pending_input.h.
#include <algorithm>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/macro/macro_definitions.h"
#include "engine/command/pending_input.h"
#include "zevo/macro.h"

extern "C" {

// Passes each call on to the C++ functions that do the work, with results written back through the
// caller's pointers. Saving and restoring both use the scratch file in CMNMAC.MACFIL, so a
// position from MCDSAV is good for MCDRST only while that file stands.
ZEVO_API void MCDEFN(int32_t* w) { zevo::macro::define_macro(w); }

ZEVO_API void MCDQND(int32_t* w, const char* name, int32_t name_size, const char* text, int32_t text_size,
                     const int32_t* len, int32_t* status) {
  // LEN is held within 0 and TEXT_SIZE: 300 with a size of 80 gives 80, and -5 gives 0. The inner
  // max keeps the upper bound from falling below 0, which std::clamp does not allow.
  const std::int32_t length = std::clamp(*len, 0, std::max(text_size, 0));
  *status = zevo::macro::define_parameterless_macro(
      w, std::string_view(name, static_cast<std::size_t>(std::max(name_size, 0))),
      std::string_view(text, static_cast<std::size_t>(length)));
}

ZEVO_API void MCDDEF(int32_t* record, int32_t* w) { zevo::macro::release_expansion_definition(w, *record); }

ZEVO_API void MCDSAV(int32_t* w, const int32_t* head, int32_t* position) {
  *position = zevo::macro::save_definitions(w, CMNMAC.MACFIL, *head);
}

ZEVO_API void MCDRST(int32_t* w, const int32_t* position, int32_t* head) {
  *head = zevo::macro::restore_definitions(w, CMNMAC.MACFIL, *position);
}

ZEVO_API void MCPBUF(void) { zevo::command::push_current_line(); }

// Lengths outside 0 to 256 are cut to that range.
ZEVO_API void MCPSTC(const char* text, const int32_t* len) {
  zevo::command::push_line(std::string_view(text, static_cast<std::size_t>(std::clamp(*len, 0, 256))));
}

// N counts bytes, not cells, although the text lies in workspace cells.
ZEVO_API void MCPSTN(const int32_t* block, const int32_t* n) {
  zevo::command::push_line(
      std::string_view(reinterpret_cast<const char*>(block), static_cast<std::size_t>(std::clamp(*n, 0, 256))));
}

}  // extern "C"
