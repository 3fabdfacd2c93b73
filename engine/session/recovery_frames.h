// The session's two recovery frames, realised as exceptions. Only WINBASEM
// catches them: EndOfSession unwinds to the shutdown sequence, NextCommand to
// the job loop, which carries on with the next command. Every other exception
// is caught at the exported edge of the routine it escapes from.
#pragma once

namespace zevo::session {

struct EndOfSession {
  enum class Reason { kExit, kAbnormal };
  Reason reason = Reason::kExit;
};

struct NextCommand {};

}  // namespace zevo::session
