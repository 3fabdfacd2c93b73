// The table of the macro facility's routines that the command source calls
// (see macro_hooks.h).
#include "engine/command/macro_hooks.h"

namespace zevo::command {

MacroHooks& macro_hooks() {
  static MacroHooks hooks;
  return hooks;
}

}  // namespace zevo::command
