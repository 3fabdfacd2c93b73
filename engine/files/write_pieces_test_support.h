// Test support: the pieces a record goes down in. While a WritePieces lives,
// the file layer's record hook notes where each binary write begins; the
// lengths of the writes follow from those starts and the end of the file.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/files/binary_records.h"
#include "engine/files/file_handles.h"

namespace zevo::files::testing {

class WritePieces {
 public:
  WritePieces() {
    set_record_fault_hook([this](RecordCall call, std::int32_t handle) {
      if (call == RecordCall::kWrite) {
        const FileInfoBlock& block = *file_layer().handles[handle];
        starts_.push_back(block.buf_pos + static_cast<std::int64_t>(block.buf_cur));
      }
      return 0;
    });
  }
  ~WritePieces() { set_record_fault_hook({}); }
  WritePieces(const WritePieces&) = delete;
  WritePieces& operator=(const WritePieces&) = delete;

  // The lengths of the writes made from file position FROM on, in order, the
  // last one running to END (the length of the file written).
  std::vector<std::int64_t> from(std::int64_t from, std::int64_t end) const {
    std::vector<std::int64_t> lengths;
    for (std::size_t i = 0; i < starts_.size(); ++i) {
      if (starts_[i] < from) continue;
      lengths.push_back((i + 1 < starts_.size() ? starts_[i + 1] : end) - starts_[i]);
    }
    return lengths;
  }

 private:
  std::vector<std::int64_t> starts_;
};

}  // namespace zevo::files::testing
