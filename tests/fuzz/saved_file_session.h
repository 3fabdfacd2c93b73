// The saved-file harness: each fuzzer input is the bytes of a data file
// (a system file, a matrix file or a file of the earlier product), read by
// GET in one session of the console session harness (a batch job or an
// attached session, as the file's bytes choose) and then listed, passed
// over, saved and read again; in a second session it is an input of the
// merges and of APPLY DICTIONARY. The libFuzzer program
// (saved_file_fuzzer.cc) and the corpus replay of the test build both run
// inputs through it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zevo::fuzz {

// The job every input's file is read by.
extern const char* const kSavedFileJob;
// The job that then merges it with a good file and with itself, and
// applies its dictionary.
extern const char* const kMergeFileJob;

// Writes FILE as input.sav in the harness's job directory and runs
// kSavedFileJob on it with run_console_session (console_session.h), which
// aborts on what it must not see, then kMergeFileJob; returns what the two
// sessions return, one after the other.
std::string run_saved_file_session(std::span<const std::uint8_t> file, bool keep_transcript);

}  // namespace zevo::fuzz
