// What a fuzzer input asks the console session harness to run: its first
// byte chooses the mode (batch job or attached session) and the workspace,
// the rest is the command text, with the counts a job may ask for bounded so
// that a long but finite job is not mistaken for a pass without end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zevo::fuzz {

struct FuzzJob {
  bool batch = false;    // run as a batch job (-nw -c), else an attached session
  std::string options;   // start options besides the mode (a workspace size)
  std::string text;      // the command file, counts bounded
};

// The largest number of passes DUMP may be asked for.
inline constexpr double kLargestDumpPasses = 10;

// Byte 0 of INPUT: bit 0 set runs an attached session, clear a batch job;
// bits 1-2 pick the workspace (default, or "-s32k", "-s64k", "-s1m").
// An empty input is an attached session with no commands.
FuzzJob decode_fuzz_input(std::span<const std::uint8_t> input);

// The first byte that asks for MODE (batch or attached) with the default
// workspace: how the seed corpus marks a job test's mode.
std::uint8_t mode_byte(bool batch);

// TEXT with the counts bounded (see fuzz_input.cc for the rules).
std::string bound_counts(std::string_view text);

}  // namespace zevo::fuzz
