// SEAMS of the command facility; see command_seams.h.
#include "engine/command/command_seams.h"

#include <cstdint>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "zevo/listing.h"
#include "zevo/parsing.h"

namespace zevo::command::seam {
namespace {

std::string command_name() {
  std::string name(CMASYS.CMDNAM, sizeof CMASYS.CMDNAM);
  return name.substr(0, name.find_last_not_of(' ') + 1);
}

// A note line and an empty line on output unit 1.
void note(const std::string& text) {
  const std::int32_t unit = 1, lines = 2, one = 1;
  const auto length = static_cast<std::int32_t>(text.size());
  const std::int32_t none = 0;
  DSPLCK(&unit, &lines);
  DSPLST(&unit, &one, text.data(), length, &length);
  DSPLST(&unit, &one, "", 0, &none);
}

void skip_rest() {
  CMNSYM.AGAIN.set(false);
  SSKIPC(nullptr);
}

void not_available(const std::string& what) {
  note(">" + what + " is not available yet; the command was skipped.");
  skip_rest();
}

}  // namespace

void utility_not_available() { not_available(command_name()); }

}  // namespace zevo::command::seam
