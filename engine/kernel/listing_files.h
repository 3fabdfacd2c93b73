// What the listing display asks of the file layer, which sits above the
// kernel: a table that the kernel owns and the file layer fills when the
// engine is loaded (engine/files/listing_files.cc), so that the kernel
// includes nothing of the file layer.
#pragma once

#include <cstdint>
#include <string>

namespace zevo::kernel {

struct ListingFiles {
  // Whether HANDLE (1 or more) names a file defined in the file layer.
  bool (*is_defined)(std::int32_t handle) = nullptr;
  // Sends RECORD through the console line at once, after EXTRA advance
  // records, as the standard output would show them.
  void (*send_to_front_end)(const std::string& record, std::int32_t extra) = nullptr;
};

// The table; both entries are set before the first line is listed.
ListingFiles& listing_files();

}  // namespace zevo::kernel
