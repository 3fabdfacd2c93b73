// What the command source asks of the macro facility, which sits above it:
// a table of its routines that the command source owns and the facility
// fills when the engine is loaded (engine/macro/macro_hooks.cc), so that
// the command folder includes nothing of the macro folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zevo::command {

struct MacroHooks {
  // MCTRIM: blanks the comment that opens two characters before POS in
  // LINE and returns the position after it.
  std::size_t (*trim_comment)(std::span<char> line, std::size_t pos) = nullptr;
  // SSMLIN's macro path: builds one command line in CMAMCS.OUTLIN.
  void (*build_macro_line)(std::int32_t mode, bool& eof, std::int32_t* w) = nullptr;
  // The prompt for the macro argument being read.
  std::string (*argument_prompt)(std::int32_t* w) = nullptr;
  // Pops the innermost expansion frame.
  void (*pop_frame)(std::int32_t* w) = nullptr;
  // Clears the expansion state of an abandoned command.
  void (*reset_expansion_state)() = nullptr;
  // The names of the macros defined, for DISPLAY.
  std::vector<std::string> (*definition_names)(std::int32_t* w) = nullptr;
};

// The table; every entry is set before the first command is read.
MacroHooks& macro_hooks();

}  // namespace zevo::command
