// Input records of the input program (OBRDWP, OBBSP): the next record of an
// input slot, from a character file or from the in-line data that follow
// BEGIN DATA in the command stream, and the step back over it. Every
// in-line record polls for an interrupt; an interrupt turns the data into
// their end, so that the command stream goes on after them.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/casepass/data_pass.h"
#include "engine/kernel/error_report.h"
#include "zevo/errors.h"
#include "zevo/files.h"
#include "zevo/parsing.h"
#include "zevo/session.h"

namespace zevo::casepass {
namespace {

constexpr std::int32_t kInlineData = -2;
constexpr std::int32_t kInlineMode = 3;
constexpr std::int32_t kWorkCopy = 8;
// The command source hands out at most this many characters of a line.
constexpr std::int32_t kLongestSourceLine = 80;
constexpr std::string_view kEndData = "END DATA";
constexpr std::string_view kFinish = "_FINISH";

void read_inline_line(char* buffer, std::int32_t length, bool& eof, std::int32_t* w) {
  std::int32_t mode = kInlineMode;
  const std::int32_t read = std::min(length, kLongestSourceLine);
  std::uint8_t end = 0;
  SSREDC(&mode, buffer, read, &end, w);
  if (length > read) std::memset(buffer + read, ' ', static_cast<std::size_t>(length - read));
  eof = end != 0;
}

// A first word of 3 to 7 characters that begins "_FINISH" ends the job.
bool asks_to_finish(const char* work) {
  std::size_t n = 0;
  while (n < kWorkCopy && work[n] != ' ' && work[n] != '.') ++n;
  if (n == kWorkCopy || n < 3) return false;
  return std::string_view(work, n) == kFinish.substr(0, n);
}

}  // namespace

void read_record(std::int32_t handle, char* buffer, std::int32_t length, bool& eof, std::int32_t* w) {
  char work[kWorkCopy];
  std::memset(work, ' ', sizeof work);
  eof = false;
  if (handle != kInlineData) {
    std::int32_t h = handle, n = length;
    std::uint8_t end = 0;
    FCGMN(&h, buffer, &n, &end);
    eof = end != 0;
    std::memcpy(work, buffer, static_cast<std::size_t>(std::clamp(length, 0, kWorkCopy)));
  } else if (length < kWorkCopy) {
    read_inline_line(work, kWorkCopy, eof, w);
    std::memcpy(buffer, work, static_cast<std::size_t>(std::max(length, 0)));
  } else {
    read_inline_line(buffer, length, eof, w);
    std::memcpy(work, buffer, kWorkCopy);
  }
  std::int32_t interrupted = 0;
  ATNCHK(&interrupted);
  for (char& c : work) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (asks_to_finish(work)) {
    kernel::report_error(1153, 1, -4);
    FINISH();
  }
  if (interrupted != 0) {
    const auto n = static_cast<std::size_t>(std::max(length, 0));
    std::memset(buffer, ' ', n);
    std::memcpy(buffer, kEndData.data(), std::min(n, kEndData.size()));
    std::memset(CMAMCS.LINE, ' ', sizeof CMAMCS.LINE);
    std::memcpy(CMAMCS.LINE, kEndData.data(), kEndData.size());
  }
}

void step_back_record(std::int32_t handle) {
  if (handle == kInlineData) {
    SSBSP();
  } else {
    std::int32_t h = handle;
    FCBSP(&h);
  }
}

}  // namespace zevo::casepass
