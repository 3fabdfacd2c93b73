// The saved-file harness (see saved_file_session.h). The file is written
// into the session's working directory, which the console session harness
// empties after every session.
#include "tests/fuzz/saved_file_session.h"

#include <fstream>
#include <string_view>
#include <vector>

#include "tests/fuzz/console_session.h"
#include "tests/fuzz/fuzz_input.h"

namespace zevo::fuzz {

// The dictionary and every case through the writers of formats (DISPLAY,
// DUMP), a pass with a transformation, the weight and the missing values
// (EXECUTE, the second DUMP), and the file the engine saves of what it read,
// read back.
const char* const kSavedFileJob =
    "GET FILE='input.sav'.\n"
    "DISPLAY DICTIONARY.\n"
    "DUMP.\n"
    "COMPUTE ZZFUZZ = 1.\n"
    "EXECUTE.\n"
    "DUMP.\n"
    "SAVE OUTFILE='copy.sav'.\n"
    "GET FILE='copy.sav'.\n"
    "DUMP.\n"
    "FINISH.\n";

std::string run_saved_file_session(std::span<const std::uint8_t> file, bool keep_transcript) {
  std::ofstream("input.sav", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  const std::string_view job = kSavedFileJob;
  std::vector<std::uint8_t> input;
  input.reserve(job.size() + 1);
  input.push_back(mode_byte(true));
  input.insert(input.end(), job.begin(), job.end());
  return run_console_session(input, keep_transcript);
}

}  // namespace zevo::fuzz
