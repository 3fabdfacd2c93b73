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
// DUMP), a weighted pass with a transformation and the missing values
// (EXECUTE, the second DUMP), and the file the engine saves of what it read,
// read back; then the file's dictionary applied to that copy, with the
// weight it names. A second GET of the file follows, so that an attached
// session (which goes on after a refused command) passes over what a
// refused GET leaves behind.
const char* const kSavedFileJob =
    "GET FILE='input.sav'.\n"
    "DISPLAY DICTIONARY.\n"
    "DUMP.\n"
    "COMPUTE ZZFUZZ = 1.\n"
    "WEIGHT BY ZZFUZZ.\n"
    "EXECUTE.\n"
    "DUMP.\n"
    "SAVE OUTFILE='copy.sav'.\n"
    "GET FILE='copy.sav'.\n"
    "APPLY DICTIONARY FROM='input.sav'.\n"
    "DUMP.\n"
    "GET FILE='input.sav'.\n"
    "DUMP.\n";

namespace {

// Whether FILE is read in an attached session or a batch job: a hash of its
// bytes decides, so that the fuzzer's changes try both and a replay of one
// file always takes the same.
bool read_attached(std::span<const std::uint8_t> file) {
  std::uint32_t hash = 2166136261u;
  for (const std::uint8_t byte : file) hash = (hash ^ byte) * 16777619u;
  return (hash >> 7 & 1u) != 0;
}

}  // namespace

std::string run_saved_file_session(std::span<const std::uint8_t> file, bool keep_transcript) {
  std::ofstream("input.sav", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  const std::string_view job = kSavedFileJob;
  std::vector<std::uint8_t> input;
  input.reserve(job.size() + 1);
  input.push_back(mode_byte(!read_attached(file)));
  input.insert(input.end(), job.begin(), job.end());
  return run_console_session(input, keep_transcript);
}

}  // namespace zevo::fuzz
