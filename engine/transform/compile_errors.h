// Compile-error reporting: every note, warning and error of a transformation
// compiler goes through report_compile_error (TREROR), which fixes the level,
// marks the command failed, and reports to the listing through the error
// service or, for an editor-issued command, back to the front end.
#pragma once

#include <cstdint>
#include <string>

#include "engine/kernel/error_report.h"

namespace zevo::transform {

// Message numbers of the program and the compiler state.
inline constexpr std::int32_t kCommandNotStored = 4000;
inline constexpr std::int32_t kEndRepeatAlone = 4001;
inline constexpr std::int32_t kInternalInconsistency = 4002;
inline constexpr std::int32_t kBadOpcode = 4180;
inline constexpr std::int32_t kBadOperandCount = 4181;
inline constexpr std::int32_t kNoRoomForBlock = 4185;
inline constexpr std::int32_t kNoRoomForConstants = 4195;

// CMNTPM.CMDERR of a command whose program did not fit the workspace (any
// other failure is 1): the command entry takes back what it emitted in
// batch too, so that the next command has the room again.
inline constexpr std::uint8_t kFailedForRoom = 2;

// TREROR. LEVEL -4 is 3; without interactive error handling 3 becomes 4.
// A level of 3 or more marks the command failed.
// ARGUMENTS fill the message's placeholders (kernel::MessageArguments).
void report_compile_error(std::int32_t number, std::int32_t kind, std::int32_t level,
                          kernel::MessageArguments arguments = {});

// TRENTF: the type-33 record of an editor-issued command's report (NUMBER
// 0: the two words 1 and 0 alone), and the text it carries: the header
// line, the message's lines, and the byte the record counts past the text.
void send_compile_message(std::int32_t number, std::int32_t level, kernel::MessageArguments arguments = {});
std::string compile_message_text(std::int32_t number, std::int32_t level,
                                 kernel::MessageArguments arguments = {});

}  // namespace zevo::transform
