// The scripted front end of the tests.
#include "frontend/scripted_front_end.h"

#include <algorithm>
#include <cstring>

#include "zevo/frontend_link.h"

namespace zevo::frontend {

// Plays the front end's side of a session from queues and keeps a record of what it was asked.
// Answers wait in one queue per type, so they come out in the order queued and types do not
// disturb each other. The callbacks append to public vectors and run the test's hooks, and run
// passes the object's own texts to the session.
void ScriptedFrontEnd::queue_answer(std::int32_t type, Answer answer) {
  answers_[type].push_back(std::move(answer));
}

void ScriptedFrontEnd::queue_line(std::string_view line) {
  queue_answer(IPCT_LINE, {0, std::vector<std::uint8_t>(line.begin(), line.end())});
}

std::int32_t ScriptedFrontEnd::get(std::int32_t type, std::span<std::uint8_t> buffer,
                                   std::int32_t& length, std::int32_t& /*extra*/) {
  gets.push_back(type);
  // The hook runs before the queue is looked up, so it can still queue the answer to this very
  // get.
  if (on_get) on_get(type);
  length = 0;
  auto it = answers_.find(type);
  if (it == answers_.end() || it->second.empty()) return 1;
  Answer answer = std::move(it->second.front());
  it->second.pop_front();
  // An answer longer than the buffer is cut: 10 bytes into a buffer of 4 give length 4, and the
  // rest is dropped.
  std::size_t n = std::min(answer.bytes.size(), buffer.size());
  // With n at 0 either pointer may be null, which memcpy does not allow.
  if (n > 0) std::memcpy(buffer.data(), answer.bytes.data(), n);
  length = static_cast<std::int32_t>(n);
  return answer.result;
}

std::int32_t ScriptedFrontEnd::put(const Message& message) {
  messages.push_back(message);
  if (on_put) on_put(message);
  return put_result;
}

std::int16_t ScriptedFrontEnd::offer_setting(std::int16_t code, std::string_view key,
                                             std::string_view value) {
  settings.emplace_back(code, std::string(key) + "=" + std::string(value));
  return setting_answer;
}

std::int32_t ScriptedFrontEnd::run(const char* options, zevo_version_record version,
                                   std::string_view module) {
  return run_session(options, version, module, texts);
}

std::vector<Message> ScriptedFrontEnd::of_type(std::int32_t type) const {
  std::vector<Message> found;
  std::copy_if(messages.begin(), messages.end(), std::back_inserter(found),
               [type](const Message& m) { return m.type == type; });
  return found;
}

}  // namespace zevo::frontend
