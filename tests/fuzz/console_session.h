// The console session harness: one whole engine session per fuzzer input,
// run the way `zevo` runs a job, through the console front end. The libFuzzer
// program (console_session_fuzzer.cc) and the corpus replay of the test build
// (corpus_replay.cc) both run inputs through it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zevo::fuzz {

// Makes the harness's private directory (under ZEVO_FUZZ_DIR, TMPDIR or
// /tmp; removed at exit) with the scratch directory the sessions get as
// ZEVOTMP and the directory batch jobs are written to. Call once, first.
void prepare_harness();

// Runs INPUT (see decode_fuzz_input) as one session. Aborts, after printing
// what it saw on standard error, when the session
// - ends with a catastrophic error whose number is not listed in the
//   environment variable ZEVO_FUZZ_KNOWN (numbers separated by blanks or
//   commas): the engine must fail a command and go on;
// - writes more than kOutputLimit bytes to the console or to one file (a
//   pass without end that prints; one that prints nothing is left to
//   libFuzzer's -timeout);
// - leaves a file in the scratch directory or a file descriptor open.
// With KEEP_TRANSCRIPT, returns what the session showed (the console
// output, then a batch job's listing file) with every digit masked, so that
// two runs of one input can be compared; otherwise returns nothing.
// With ZEVO_FUZZ_SHOW set, the console output and listing go to standard
// output, for reading what a reproducer does.
std::string run_console_session(std::span<const std::uint8_t> input, bool keep_transcript);

inline constexpr std::size_t kOutputLimit = 64u << 20;

}  // namespace zevo::fuzz
