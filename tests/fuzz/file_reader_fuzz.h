// What the fuzz targets of the file readers share: a scratch folder for
// the input file, the engine started afresh for each input with a label
// file and a new active dictionary, and the input opened as a binary file.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/workspace.h"

namespace zevo::fuzz {

inline std::string& scratch_directory() {
  static std::string directory;
  return directory;
}

inline std::vector<std::int32_t>& workspace_cells() {
  static std::vector<std::int32_t> cells(200000);
  return cells;
}

inline void describe(const std::string& file, std::int32_t kind) {
  std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, static_cast<std::size_t>(CMNIO.NWORDS) * 4);
  CMNIO.KIND = kind;
  std::memset(CMNIO.FNAME, ' ', sizeof CMNIO.FNAME);
  std::memcpy(CMNIO.FNAME, file.data(), std::min(file.size(), sizeof CMNIO.FNAME));
}

inline std::int32_t define(const char* name) {
  char field[8];
  std::memset(field, ' ', 8);
  std::memcpy(field, name, std::strlen(name));
  std::int32_t handle = 0, flag = 0, rc = 0;
  FDEFIN2(&handle, field, &flag, &rc);
  return handle;
}

// LLVMFuzzerInitialize: a scratch folder made from PATTERN for the files;
// messages are counted, never shown, since a catastrophic one would end the run.
inline void start_fuzzing(const char* pattern) {
  std::string folder = pattern;
  if (!mkdtemp(folder.data())) std::abort();
  scratch_directory() = folder;
  setenv("ZEVOTMP", folder.c_str(), 1);
  zevo::kernel::set_error_hook([](std::int32_t, std::int32_t, std::int32_t) {});
}

// Writes the input to the file NAME in the scratch folder, starts the
// engine with an open label file and a new active dictionary, and opens
// the file for reading under the handle name HANDLE_NAME; the handle.
inline std::int32_t open_input(const std::uint8_t* data, std::size_t size, const char* name,
                               const char* handle_name) {
  const std::string file = scratch_directory() + "/" + name;
  if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  std::vector<std::int32_t>& cells = workspace_cells();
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
  std::int32_t handle = define(handle_name);
  FOPEN2(&handle, &read, &rc);
  return handle;
}

}  // namespace zevo::fuzz
