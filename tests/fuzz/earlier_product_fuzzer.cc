// The libFuzzer target of the earlier personal-computer product's readers:
// each input is the bytes of a file that FILPC reads into a fresh
// dictionary; when it takes the file, FPCRD then reads its cases to the end,
// FPCSET returns to the first case and one more case is read. Whatever the
// bytes, every read ends in a result or a message number, within the
// file's bounds and the buffers'. Built by the fuzz preset (cmake --build
// --preset fuzz --target earlier_product_fuzzer); run
// build/fuzz/bin/earlier_product_fuzzer from a scratch folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/fuzz/file_reader_fuzz.h"
#include "zevo/system_files.h"

namespace {

// A case of the largest dictionary the readers take, one double a value.
std::vector<double> values(40000);

// Reads one case of N values from HANDLE; true when the data go on.
bool next_case(std::int32_t handle, std::int32_t n) {
  std::int32_t size = 8;
  std::uint8_t compress = 1, eof = 0;
  const std::int32_t state = FPCRD(&handle, values.data(), &n, &size, &compress, &eof);
  return eof == 0 && state == 3;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zevo::fuzz::start_fuzzing("/tmp/zevo-earlier-fuzz-XXXXXX");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int32_t handle = zevo::fuzz::open_input(data, size, "input.dat", "PCIN");
  std::int32_t* w = zevo::fuzz::workspace_cells().data();
  CMNFIL.HANDLE = handle;
  std::uint8_t failed = 0;
  FILPC(&failed, w);
  if (failed == 0 && CMNFIL.HANDLE != 0) {
    DICGNV(w);
    const std::int32_t count = std::min<std::int32_t>(CMNDIC.NENTRY, static_cast<std::int32_t>(values.size()));
    std::int32_t first = 0;
    FPCNOTE(&handle, &first);
    for (int c = 0; c < 10000 && next_case(handle, count); ++c) {
    }
    FPCSET(&handle, &first);
    next_case(handle, count);
  }
  FCLALL();
  return 0;
}
