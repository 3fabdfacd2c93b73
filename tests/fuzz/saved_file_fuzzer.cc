// The libFuzzer target of the data-file readers in a whole session: each
// input is a file that GET reads (saved_file_session.h), seeded with files
// the engine saved; scripts/fuzz_files builds and runs it.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/console_session.h"
#include "tests/fuzz/saved_file_session.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  zevo::fuzz::prepare_harness();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zevo::fuzz::run_saved_file_session({data, size}, false);
  return 0;
}
