// DO REPEAT and END REPEAT (command codes 8 and 14): placeholder names with
// lists of replacement values; the transformation commands between the two
// are collected instead of compiled and, at END REPEAT, compiled once per
// position of the lists with every placeholder standing for its value there.
// TRDRFR, which frees the collection, is declared with the other support
// routines (compiler_support.h).
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::transform {

// END REPEAT's command code.
inline constexpr std::int32_t kEndRepeat = 14;

// The command dispatcher that END REPEAT runs the generated commands
// through: the dispatcher (command_entry.cc), which sits above DO REPEAT,
// sets it when the engine is loaded.
using RepeatDispatch = void (*)(memory::Workspace w, std::int32_t code, std::int32_t stream,
                                std::int32_t line);
RepeatDispatch& repeat_dispatch();

// TRDREP: compiles DO REPEAT from STREAM (read position after the command
// name): the placeholder table and the values stream; collecting starts.
void compile_do_repeat(memory::Workspace w, std::int32_t stream, std::int32_t mode);

// TRDRCL: takes the command of code CMNSYS.TRCODE while DO REPEAT collects.
// STREAM is its stored stream (0 when STACKED is clear); REPEAT: the command
// may stand inside DO REPEAT. END REPEAT generates the commands and ends the
// collection. The collector owns STREAM from here on.
void collect_repeated_command(memory::Workspace w, std::int32_t stream, bool stacked, bool repeat);

// TRERPT: compiles END REPEAT from STREAM and generates the collected
// commands through the command dispatcher.
void compile_end_repeat(memory::Workspace w, std::int32_t stream);

// TRRPLS: lists the collected command of NODE with the current replacement
// values (END REPEAT PRINT); its tokens take the listing's line numbers.
void list_generated_command(memory::Workspace w, std::int32_t node);

}  // namespace zevo::transform
