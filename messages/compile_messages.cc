// Build tool: compiles the message catalogue into the message-text file.
//   compile_messages CATALOGUE OUTPUT
// Reports every fault of the catalogue with its line and writes nothing then.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "engine/kernel/message_file_layout.h"
#include "messages/message_catalogue.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: compile_messages CATALOGUE OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  zevo::messages::ParseResult parsed = zevo::messages::parse_catalogue(text.str());
  for (const std::string& error : parsed.errors) std::cerr << argv[1] << ": " << error << '\n';
  if (!parsed.errors.empty()) return 1;

  std::vector<std::uint8_t> bytes = zevo::messages::build_message_file(
      parsed.catalogue, zevo::kernel::message_file::kRecordWords);
  // Written beside the target and renamed, so a failed build leaves no half file.
  std::string partial = std::string(argv[2]) + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << partial << ": cannot be written\n";
      return 1;
    }
  }
  if (std::rename(partial.c_str(), argv[2]) != 0) {
    std::cerr << argv[2] << ": cannot be replaced\n";
    return 1;
  }
  return 0;
}
