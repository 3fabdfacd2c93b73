// Fills the kernel's table of the file-layer services the listing display
// uses (kernel/listing_files.h) when the engine is loaded, before any
// session starts: the kernel sits below this folder and reaches it only
// through the table.
#include "engine/kernel/listing_files.h"

#include <string>

#include "engine/files/file_handles.h"

namespace zevo::files {
namespace {

bool is_defined(std::int32_t handle) {
  const FileLayerState& layer = file_layer();
  return layer.initialised && handle >= 1 && handle <= kMaxHandle && layer.handles[handle];
}

void send_to_front_end(const std::string& record, std::int32_t extra) {
  FileInfoBlock console;
  console.asa = true;
  console.state = kWriting;
  for (std::int32_t i = 0; i < extra; ++i) console_write(console, "-");
  console_write(console, record);
  flush_console();
}

const bool kTableFilled = [] {
  kernel::listing_files() = {.is_defined = is_defined, .send_to_front_end = send_to_front_end};
  return true;
}();

}  // namespace
}  // namespace zevo::files
