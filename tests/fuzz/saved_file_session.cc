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
// DUMP), the date definition read again by a time-series start (TSET), the
// cases sorted by every variable, a weighted pass with a transformation and
// the missing values (EXECUTE, the second DUMP), and the file the engine saves of what it read,
// read back; then the file's dictionary applied to that copy, with the
// weight it names. A second GET of the file follows, so that an attached
// session (which goes on after a refused command) passes over what a
// refused GET leaves behind.
const char* const kSavedFileJob =
    "GET FILE='input.sav'.\n"
    "DISPLAY DICTIONARY.\n"
    "TSET.\n"
    "SORT CASES BY ALL.\n"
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

// The file as an input of the merges and of APPLY DICTIONARY, beside a
// good file whose key variables are named as the seeds' are, over a
// working file with a weight, a filter and a split: what a refused merge
// leaves of them is passed over by the DUMP after it. The file is named a
// second time as other.sav, so that it can be merged with itself.
const char* const kMergeFileJob =
    "DATA LIST FREE / K X AGE R ZZW.\n"
    "BEGIN DATA\n"
    "1 1 31 1 1\n"
    "2 3 45 2 2\n"
    "3 4 99 3 0\n"
    "END DATA.\n"
    "COMPUTE ZZF = K > 1.\n"
    "FILTER BY ZZF.\n"
    "WEIGHT BY ZZW.\n"
    "SPLIT FILE BY R.\n"
    "SAVE OUTFILE='good.sav'.\n"
    "APPLY DICTIONARY FROM='input.sav'.\n"
    "DUMP.\n"
    "MATCH FILES FILE='input.sav' /FILE=*.\n"
    "DUMP.\n"
    "ADD FILES FILE='good.sav' /FILE='input.sav' /IN=ZZIN.\n"
    "DUMP.\n"
    "MATCH FILES FILE='good.sav' /TABLE='input.sav' /BY K.\n"
    "DUMP.\n"
    "UPDATE FILE='good.sav' /FILE='input.sav' /BY X.\n"
    "DUMP.\n"
    "MATCH FILES FILE='input.sav' /FILE='other.sav' /BY AGE /FIRST=ZZFIRST.\n"
    "DUMP.\n"
    "ADD FILES FILE='input.sav' /FILE='good.sav' /BY R.\n"
    "DUMP.\n";

namespace {

// Whether FILE is read by a job in an attached session or in batch: a hash
// of its bytes decides (bit BIT of it), so that the fuzzer's changes try
// both and a replay of one file always takes the same.
bool read_attached(std::span<const std::uint8_t> file, unsigned bit) {
  std::uint32_t hash = 2166136261u;
  for (const std::uint8_t byte : file) hash = (hash ^ byte) * 16777619u;
  return (hash >> bit & 1u) != 0;
}

void write_file(const char* name, std::span<const std::uint8_t> file) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

std::string run_job(std::string_view job, bool attached, bool keep_transcript) {
  std::vector<std::uint8_t> input;
  input.reserve(job.size() + 1);
  input.push_back(mode_byte(!attached));
  input.insert(input.end(), job.begin(), job.end());
  return run_console_session(input, keep_transcript);
}

}  // namespace

std::string run_saved_file_session(std::span<const std::uint8_t> file, bool keep_transcript) {
  write_file("input.sav", file);
  std::string transcript = run_job(kSavedFileJob, read_attached(file, 7), keep_transcript);
  // The session harness empties the job directory after every session.
  write_file("input.sav", file);
  write_file("other.sav", file);
  return transcript + run_job(kMergeFileJob, read_attached(file, 8), keep_transcript);
}

}  // namespace zevo::fuzz
