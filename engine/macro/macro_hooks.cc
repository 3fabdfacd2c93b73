// Fills the command source's table of macro routines (command/macro_hooks.h)
// when the engine is loaded, before any session starts: the command folder
// sits below this one and reaches it only through the table.
#include "engine/command/macro_hooks.h"

#include "engine/macro/macro_definitions.h"
#include "engine/macro/macro_expansion.h"
#include "engine/macro/macro_reader.h"

namespace zevo::macro {
namespace {

const bool kHooksFilled = [] {
  command::macro_hooks() = {
      .trim_comment = trim_comment,
      .build_macro_line = build_macro_line,
      .argument_prompt = argument_prompt,
      .pop_frame = pop_frame,
      .reset_expansion_state = reset_expansion_state,
      .definition_names = definition_names,
  };
  return true;
}();

}  // namespace
}  // namespace zevo::macro
