// Exported front-end notices (zevo/notices.h).
#include "zevo/notices.h"

#include <string_view>

#include "engine/session/front_end_notices.h"

extern "C" {

// KIND and DICT are required, so a null in either drops the report; the last three arguments are
// optional, and a null one is passed on as 0.
ZEVO_API void DICRPT(int32_t* w, int32_t* kind, int32_t* dict, int32_t* first, int32_t* last,
                     int32_t* newpos) {
  if (kind == nullptr || dict == nullptr) return;
  zevo::session::report_dictionary(w, *kind, *dict, first ? *first : 0, last ? *last : 0,
                                  newpos ? *newpos : 0);
}

ZEVO_API void IPCFLT(void) { zevo::session::notify_filter(); }

ZEVO_API void IPCSPL(int32_t* n, const int32_t* vars) {
  zevo::session::notify_split(n ? *n : 0, vars);
}

ZEVO_API void IPCWGT(int32_t* weight) { zevo::session::notify_weight(weight ? *weight : 0); }

ZEVO_API void IPCWRK(int32_t* kind) {
  if (kind != nullptr) zevo::session::notify_file(*kind);
}

// The name is counted, not ended by a null: a LENGTH of 0 passes on an empty name. The sign is
// tested before the cast to size_t, which would turn -1 into a huge length.
ZEVO_API void IPCAFN(const char* name, int32_t* length) {
  if (name == nullptr || length == nullptr || *length < 0) return;
  zevo::session::keep_active_file_name(std::string_view(name, static_cast<std::size_t>(*length)));
}

ZEVO_API void CASCTR(int32_t* n) {
  if (n != nullptr) zevo::session::count_case(*n);
}

ZEVO_API void ODOMTR(const char* /*text*/, int32_t /*text_size*/, const double* /*x*/, int32_t* n) {
  if (n != nullptr) zevo::session::count_progress(*n);
}

}  // extern "C"
