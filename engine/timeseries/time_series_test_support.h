// Test support: the byte strings of the time-series notices, built field by
// field, and whole attached sessions of the scripted front end.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "frontend/scripted_front_end.h"
#include "zevo/frontend_link.h"

namespace zevo::ts::session_testing {

using Bytes = std::vector<std::uint8_t>;

// A 32-bit integer, low byte first.
inline Bytes i32(std::int32_t v) {
  Bytes b(4);
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  return b;
}
// A double as it lies in memory.
inline Bytes f64(double v) {
  Bytes b(8);
  std::memcpy(b.data(), &v, 8);
  return b;
}
inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A finished attached session that ran LINES, every sync answered.
inline std::unique_ptr<frontend::ScriptedFrontEnd> run_session(const std::vector<std::string>& lines) {
  auto fe = std::make_unique<frontend::ScriptedFrontEnd>();
  frontend::ScriptedFrontEnd* self = fe.get();
  fe->on_put = [self](const frontend::Message& m) {
    if (m.type == IPCT_SYNC) self->queue_answer(IPCT_SYNCACK, {0, {}});
  };
  for (const std::string& line : lines) self->queue_line(line);
  fe->run();
  return fe;
}

}  // namespace zevo::ts::session_testing
