// Runs a command on a stacked copy of itself (stacked_command.h); the
// guards below give back the stream and CMNDIC's handle as the stack
// unwinds, so a recovery frame thrown by the parser leaves neither behind.
#include "engine/command/stacked_command.h"

#include "engine/blocks/dictionary_blocks.h"
#include "engine/command/token_streams.h"
#include "zevo/dictionary.h"

namespace zevo::command {

bool run_stacked_command(std::int32_t* w, void (*run)(std::int32_t* w, std::int32_t stream)) {
  struct RestoreDictionary {
    std::int32_t handle;
    std::int32_t* w;
    ~RestoreDictionary() {
      CMNDIC.HANDLE = handle;
      DICGNV(w);
    }
  } restore{CMNDIC.HANDLE, w};
  std::int32_t stream = 0;
  if (stack_command(w, stream, false)) return false;
  struct DeleteStream {
    std::int32_t* w;
    std::int32_t& s;
    ~DeleteStream() { delete_stream(w, s); }
  } drop{w, stream};
  run(w, stream);
  return true;
}

}  // namespace zevo::command
