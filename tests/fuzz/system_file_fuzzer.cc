// The libFuzzer target of the system-file dictionary reader: each input is
// the bytes of a file that SFDICR reads into a fresh dictionary. Whatever
// the bytes, the read ends in 0 or a message number, within the file's
// bounds. Built by the fuzz preset (cmake --build --preset fuzz --target
// system_file_fuzzer); run build/fuzz/bin/system_file_fuzzer on a folder of
// files the writer made.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/file_reader_fuzz.h"
#include "zevo/system_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zevo::fuzz::start_fuzzing("/tmp/zevo-sysfile-fuzz-XXXXXX");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int32_t handle = zevo::fuzz::open_input(data, size, "input.sav", "IN");
  std::uint8_t store = 1, fresh = 0, issys = 0;
  std::int32_t spare = 0, hdr[7], rc = 0;
  char texts[84];
  SFDICR(&handle, &store, &fresh, &spare, &issys, hdr, texts, &rc, zevo::fuzz::workspace_cells().data());
  FCLALL();
  return 0;
}
