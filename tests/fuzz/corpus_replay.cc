// The regression run of the fuzzing harness in the test build: every input
// of the files and directories named runs as one session, as the fuzzer runs
// it, and then every input once more in the same process in the reverse
// order; the second session of an input, after other sessions than the
// first had, must show what the first showed (digits masked), so one
// session leaves nothing behind that changes the next. With --files first,
// each input is a data file run through the saved-file harness.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/console_session.h"
#include "tests/fuzz/saved_file_session.h"

namespace fs = std::filesystem;

namespace {

// The first line where SECOND differs from FIRST, with its number.
void show_first_difference(const std::string& first, const std::string& second) {
  std::size_t at = 0, line = 1;
  while (at < first.size() && at < second.size() && first[at] == second[at]) {
    if (first[at++] == '\n') ++line;
  }
  auto line_at = [&](const std::string& text) {
    const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = start == std::string::npos || at == 0 ? 0 : start + 1;
    return text.substr(from, text.find('\n', from) - from);
  };
  std::fprintf(stderr, "  line %zu, first run:  %s\n  line %zu, second run: %s\n", line,
               line_at(first).c_str(), line, line_at(second).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  const bool files = argc > 1 && std::string(argv[1]) == "--files";
  const auto run = [files](const std::vector<std::uint8_t>& input) {
    return files ? zevo::fuzz::run_saved_file_session(input, true)
                 : zevo::fuzz::run_console_session(input, true);
  };
  // Absolute paths: the harness changes into its own job directory before
  // the inputs are read.
  for (int i = files ? 2 : 1; i < argc; ++i) {
    const fs::path named = fs::absolute(argv[i]);
    if (fs::is_directory(named)) {
      for (const auto& entry : fs::directory_iterator(named)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
      }
    } else if (fs::is_regular_file(named)) {
      inputs.push_back(named);
    } else {
      std::fprintf(stderr, "%s: no such file or directory\n", argv[i]);
      return 2;
    }
  }
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "usage: %s [--files] FILE|DIRECTORY...: no inputs given\n", argv[0]);
    return 2;
  }

  zevo::fuzz::prepare_harness();
  std::vector<std::vector<std::uint8_t>> contents;
  std::vector<std::string> first;
  for (const fs::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::printf("%s\n", input.c_str());
    std::fflush(stdout);
    first.push_back(run(contents.back()));
  }
  int differing = 0;
  for (std::size_t i = inputs.size(); i-- > 0;) {
    const std::string second = run(contents[i]);
    if (second != first[i]) {
      std::fprintf(stderr, "%s: a second session shows something else than the first\n",
                   inputs[i].c_str());
      show_first_difference(first[i], second);
      ++differing;
    }
  }
  std::printf("%zu inputs run twice, %d differing\n", inputs.size(), differing);
  return differing == 0 ? 0 : 1;
}
