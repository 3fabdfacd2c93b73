// Exported entries of the procedure-library loader (zevo/procedures.h).
#include <cstring>
#include <exception>

#include "engine/session/procedure_libraries.h"
#include "zevo/procedures.h"

namespace session = zevo::session;

extern "C" {

ZEVO_API int16_t MSDLLLD(int32_t* /*w*/, const char* name, zevo_routine* addr) {
  // Cleared before the look-up, so that a caller who ignores the result finds no old address after
  // a failure.
  if (addr) *addr = nullptr;
  // At most 7 characters are read, so a name of 7 needs no terminator: "GETXLTXYZ" is looked up as
  // "GETXLTX".
  std::string_view text = name ? std::string_view(name, strnlen(name, 7)) : std::string_view();
  session::ProcedureEntry routine = nullptr;
  try {
    routine = session::find_procedure_routine(text);
  } catch (const std::exception&) {
    routine = nullptr;
  }
  if (!routine) return 1;
  if (addr) *addr = routine;
  return 0;
}

ZEVO_API void MSUSERLOAD(const char* name, int32_t name_size, zevo_routine* entry, int32_t* rc) {
  if (entry) *entry = nullptr;
  std::string_view text =
      name && name_size > 0 ? std::string_view(name, static_cast<std::size_t>(name_size))
                            : std::string_view();
  session::ProcedureEntry stub = nullptr;
  std::int32_t result = 0;
  try {
    result = session::load_user_library(text, stub);
  } catch (const std::exception&) {
    // The handle is stored before USSTUB is looked up, so an exception can leave a library held.
    // It is freed here, and the exception becomes 9245 instead of crossing the C interface.
    session::free_user_library();
    result = 9245;
    stub = nullptr;
  }
  if (entry) *entry = stub;
  if (rc) *rc = result;
}

ZEVO_API void MSUSERDEL(void) { session::free_user_library(); }

ZEVO_API void SHOCMP(const uint8_t* showfe, const int32_t* fever, const int32_t* msgver) {
  session::show_components(showfe && *showfe, fever ? *fever : 0, msgver ? *msgver : 0);
}

}  // extern "C"
