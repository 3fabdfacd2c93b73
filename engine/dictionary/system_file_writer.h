// The system-file writer and its neighbours (exported in zevo/system_files.h):
// the dictionary records, the case count of the header, the opening test of
// a file and the start values of the header blocks.
#pragma once

#include <cstdint>

#include "engine/memory/workspace.h"

namespace zevo::dict {

struct SaveOptions {
  bool compress = true;
  bool no_documents = false;
  bool variable_sets = false;
  bool date_record = false;
};

// SVDICR: the summary lines, then header and dictionary to HANDLE; 0 or the
// failure's number.
std::int32_t write_dictionary(memory::Workspace w, std::int32_t handle, const SaveOptions& options);
// VLBSAV.
std::int32_t write_value_label_records(memory::Workspace w, std::int32_t handle, std::int32_t per_piece);
// SVNCAS.
void write_case_count(std::int32_t handle, std::int32_t ncases);
// SFOPRD: 0 or a message number.
std::int32_t open_for_reading(std::int32_t handle, bool& is_system);
// FILINI.
void start_file_blocks();

}  // namespace zevo::dict
