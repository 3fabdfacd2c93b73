// The libFuzzer target of the system-file dictionary reader: each input is
// the bytes of a file that SFDICR reads into a fresh dictionary. Whatever
// the bytes, the read ends in 0 or a message number, within the file's
// bounds. Built by the fuzz preset (cmake --build --preset fuzz --target
// system_file_fuzzer); run build/fuzz/bin/system_file_fuzzer on a folder of
// files the writer made.
#include <unistd.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/system_files.h"
#include "zevo/workspace.h"

namespace {

std::string directory;
std::vector<std::int32_t> cells(200000);

void describe(const std::string& file, std::int32_t kind) {
  std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, static_cast<std::size_t>(CMNIO.NWORDS) * 4);
  CMNIO.KIND = kind;
  std::memset(CMNIO.FNAME, ' ', sizeof CMNIO.FNAME);
  std::memcpy(CMNIO.FNAME, file.data(), std::min(file.size(), sizeof CMNIO.FNAME));
}

std::int32_t define(const char* name) {
  char field[8];
  std::memset(field, ' ', 8);
  std::memcpy(field, name, std::strlen(name));
  std::int32_t handle = 0, flag = 0, rc = 0;
  FDEFIN2(&handle, field, &flag, &rc);
  return handle;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/zevo-sysfile-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  directory = pattern;
  setenv("ZEVOTMP", directory.c_str(), 1);
  // Messages are counted, never shown: a catastrophic one would end the run.
  zevo::kernel::set_error_hook([](std::int32_t, std::int32_t, std::int32_t) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = directory + "/input.sav";
  if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  double sysmis = -DBL_MAX;
  std::uint8_t attach = 0;
  CIOINI(&sysmis, &attach, nullptr);
  std::int32_t n = static_cast<std::int32_t>(cells.size());
  INMEM(&n, cells.data());
  DIINIT();
  describe("", 3);
  CMNIO.SCRTCH = 1;
  CMNGLB.LABFIL = define("LABELS");
  std::int32_t write = 2, read = 1, rc = 0;
  FOPEN2(&CMNGLB.LABFIL, &write, &rc);
  std::uint8_t fail = 0;
  DICNEW(cells.data(), &fail);
  describe(file, 2);
  std::int32_t handle = define("IN");
  FOPEN2(&handle, &read, &rc);
  std::uint8_t store = 1, fresh = 0, issys = 0;
  std::int32_t spare = 0, hdr[7];
  char texts[84];
  SFDICR(&handle, &store, &fresh, &spare, &issys, hdr, texts, &rc, cells.data());
  FCLALL();
  return 0;
}
