// The task's message queue: what the engine drains when it yields to the
// front end. Front ends post work here that must run while the engine is
// busy (a window repaint, an interrupt button); the engine dispatches it.
#pragma once

#include <functional>

namespace zevo::win {

void post_task_message(std::function<void()> message);

// Removes and dispatches one waiting message; false when the queue is empty.
// Never waits.
bool peek_and_dispatch_message();

}  // namespace zevo::win
