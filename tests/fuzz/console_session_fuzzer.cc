// The libFuzzer entry points of the console session harness: each input is
// one whole session (console_session.h); scripts/fuzz builds and runs it.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/console_session.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  zevo::fuzz::prepare_harness();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zevo::fuzz::run_console_session({data, size}, false);
  return 0;
}
