// The pending-transformations question: while the engine holds
// transformations not yet run (editor mode 2), the first key typed into the
// grid (or a clear, cut or paste) asks in modal dialog 7045 whether to run
// them now. The question is armed again by each dictionary lock or unlock
// and by new data; answering it, either way, disarms it.
#pragma once

#include <cstdint>

#include "platform/toolkit/toolkit.h"

namespace zevo::grid {

inline constexpr std::int16_t kPendingDialog = 7045;
inline constexpr std::int16_t kPendingRun = 1, kPendingCancel = 2, kPendingHelp = 900;

void arm_pending_transformations();
bool pending_question_armed();
// Asks, when the editor is in mode 2 and the question is armed.
void ask_pending_transformations();

}  // namespace zevo::grid

extern "C" long _UIPROC_PEND_TRANSFORM(TK_WINDOW win, TK_EVENT* ev);
