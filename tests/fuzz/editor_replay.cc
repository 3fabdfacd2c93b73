// The regression run of the editor's fuzzing harness in the test build:
// editor_fuzz_replay READER DIRECTORY runs every input file of DIRECTORY
// through the harness function of READER (work_file, template_file,
// label_file, matrix_records, clipboard_text, paste), as the fuzzer runs it; a broken
// promise or a sanitizer report ends the run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/editor_inputs.h"

namespace fs = std::filesystem;
namespace ed = zevo::fuzz::editor;

int main(int argc, char** argv) {
  if (argc != 3 || !fs::is_directory(argv[2])) {
    std::fprintf(stderr, "usage: %s READER DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string reader = argv[1];
  void (*run)(const std::uint8_t*, std::size_t) = nullptr;
  if (reader == "work_file") run = ed::work_file;
  else if (reader == "template_file") run = ed::template_file;
  else if (reader == "label_file") run = ed::label_file;
  else if (reader == "matrix_records") run = ed::matrix_records;
  else if (reader == "clipboard_text") run = ed::clipboard_text;
  else if (reader == "paste") run = [](const std::uint8_t* d, std::size_t n) { ed::paste(d, n); };
  if (!run) {
    std::fprintf(stderr, "%s: no reader %s\n", argv[0], argv[1]);
    return 2;
  }
  std::vector<fs::path> inputs;
  for (const auto& entry : fs::directory_iterator(argv[2]))
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  if (inputs.empty()) {
    std::fprintf(stderr, "%s: no inputs in %s\n", argv[0], argv[2]);
    return 2;
  }
  ed::prepare();
  for (const fs::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::printf("%s\n", input.filename().c_str());
    std::fflush(stdout);
    run(bytes.data(), bytes.size());
  }
  std::printf("%zu inputs of %s read\n", inputs.size(), argv[1]);
  return 0;
}
