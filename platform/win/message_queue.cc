// A first-in first-out queue of posted task messages.
#include "platform/win/message_queue.h"

#include <deque>

namespace zevo::win {
namespace {

std::deque<std::function<void()>>& queue() {
  static std::deque<std::function<void()>> instance;
  return instance;
}

}  // namespace

void post_task_message(std::function<void()> message) { queue().push_back(std::move(message)); }

bool peek_and_dispatch_message() {
  if (queue().empty()) return false;
  std::function<void()> message = std::move(queue().front());
  queue().pop_front();
  if (message) message();
  return true;
}

}  // namespace zevo::win
