// The fuzzing harness's reading of an input: the first byte's mode and
// workspace, and DUMP's passes bounded wherever the command can take them
// while everything else reaches the engine as generated.
#include "tests/fuzz/fuzz_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zevo::fuzz {
namespace {

TEST(FuzzInput, FirstByteChoosesModeAndWorkspace) {
  struct Case {
    std::uint8_t first;
    bool batch;
    const char* options;
  };
  const Case cases[] = {
      {0, true, ""},      {1, false, ""},        {2, true, "-s32k"},
      {5, false, "-s64k"}, {6, true, "-s1m"}, {0xF9, false, ""},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> input = {c.first, 'D', 'U', 'M', 'P', '.'};
    const FuzzJob job = decode_fuzz_input(input);
    EXPECT_EQ(job.batch, c.batch) << int(c.first);
    EXPECT_EQ(job.options, c.options) << int(c.first);
    EXPECT_EQ(job.text, "DUMP.") << int(c.first);
  }
  EXPECT_FALSE(decode_fuzz_input({}).batch);
  EXPECT_EQ(decode_fuzz_input(std::vector<std::uint8_t>{mode_byte(true)}).batch, true);
  EXPECT_EQ(decode_fuzz_input(std::vector<std::uint8_t>{mode_byte(false)}).batch, false);
}

TEST(FuzzInput, DumpPassesAreBoundedAndNothingElse) {
  struct Case {
    std::string text;
    std::string bounded;
  };
  const Case cases[] = {
      {"DUMP 3.", "DUMP 3."},
      {"DUMP 1000000.", "DUMP 10."},
      {"dump 1E6", "dump 10"},
      {"DU 2.5e+3 .", "DU 10 ."},
      {"DUMP 10.5", "DUMP 10"},
      {"DUMP .5E9.", "DUMP 10."},
      {"DUMP 99999999999999999999999", "DUMP 10"},
      {"DUMP\n  12 13\n  400.\nDATA LIST / X 1-400.", "DUMP\n  10 10\n  10.\nDATA LIST / X 1-400."},
      {"DUMP\n\n400.", "DUMP\n\n400."},
      {"COMPUTE X = 1. DUMP 50.", "COMPUTE X = 1. DUMP 10."},
      {"COMPUTE DUR = 400.", "COMPUTE DUR = 10."},
      {"COMPUTE XDUR = 400.", "COMPUTE XDUR = 400."},
      {"DATA LIST / V1 TO V5000 1-5000.\r\nBEGIN DATA.\r\n123456\r\n", 
       "DATA LIST / V1 TO V5000 1-5000.\r\nBEGIN DATA.\r\n123456\r\n"},
      {"DUMP 12E", "DUMP 10E"},
      // A terminator past column 80 is cut off: the next line goes on the command.
      {"DUMP" + std::string(80, ' ') + "3.\n55555.", "DUMP" + std::string(80, ' ') + "3.\n10."},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(bound_counts(c.text), c.bounded) << c.text;
}

}  // namespace
}  // namespace zevo::fuzz
