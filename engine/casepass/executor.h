// The transformation executor: runs one section of the loaded and relocated
// program (pass_areas.h lays it out) as a stack machine over the workspace.
// The data pass calls it once per section and case; what a run reports it
// reports through the workspace, CMNOLC, CMNOBV and CMNGLB.ENDDAT.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zevo::casepass {

// Run-time errors of the machine (catastrophic: the session ends).
inline constexpr std::int32_t kBadSection = 526;
inline constexpr std::int32_t kCounterBelowStart = 527;
inline constexpr std::int32_t kBadOperation = 528;
inline constexpr std::int32_t kStackOutOfBounds = 529;
inline constexpr std::int32_t kOperationNotCarriedOut = 530;
inline constexpr std::int32_t kBadReinitialisationItem = 531;

// OBEXEC: runs SECTION (1 to 12) of the program in the workspace whose cell
// 1 is at WORKSPACE, from its start or from where an END CASE left it.
void execute_section(std::byte* workspace, std::int32_t section);

}  // namespace zevo::casepass
