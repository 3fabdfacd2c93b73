// What the file-layer benchmarks share: a private directory for their data
// and a started file layer, both gone when the benchmark program ends.
#pragma once

#include <stdlib.h>

#include <cfloat>
#include <cstdint>
#include <filesystem>
#include <string>

#include "zevo/files.h"

namespace zevo::bench {

struct FileLayerSession {
  std::string dir;
  FileLayerSession() {
    char pattern[] = "/tmp/zevo-bench-XXXXXX";
    dir = mkdtemp(pattern);
    double sysmis = -DBL_MAX;
    std::uint8_t attach = 0;
    CIOINI(&sysmis, &attach, nullptr);
  }
  ~FileLayerSession() {
    FCLALL();
    std::filesystem::remove_all(dir);
  }
};

}  // namespace zevo::bench
