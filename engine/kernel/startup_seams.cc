// SEAMS: stand-ins for routines of later subsystems; see startup_seams.h.
#include "engine/kernel/startup_seams.h"

#include <algorithm>
#include <cfenv>
#include <cstring>

#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/message_payloads.h"
#include "engine/kernel/message_types.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"

namespace zevo::kernel::seam {

void mstask(std::int32_t& status, std::byte*, std::uint8_t&) {
  status = 1;
  bool ended = false;
  if (CMNSYS.TERMIN) {
    // The standard input: lines come from the front end; any answer but a
    // line ends the input.
    constexpr int kLineBuffer = 2000;
    char line[kLineBuffer];
    // Starts at 3, the answer that means "ask again", so that the first request is made at all.
    std::int32_t result = 3;
    while (result == 3) {
      std::int32_t type = IPCT_LINE;
      std::int32_t length = 0;
      std::int32_t extra = -1;
      result = IPCGET(&type, &length, line, &extra);
      // Yields before each new request, so that waiting for a line is not a bare spin.
      if (result == 3) YIELDQQ();
    }
    // The loop leaves only with an answer other than 3: 0 is a line, and the rest end the input.
    ended = result != 0;
  } else {
    constexpr std::int32_t kLineWidth = 255;
    char line[kLineWidth];
    std::int32_t width = kLineWidth;
    std::uint8_t eof = 0;
    std::int32_t input = CMNSYS.INUNIT;
    FCGMC(&input, line, &width, &eof);
    ended = eof != 0;
  }
  ++CMNSYS.LINENO;
  if (ended) {
    // Set before finish_job, so that the end of the job already finds the input marked as ended.
    CMNSYS.INEOF.set(true);
    finish_job();
  }
}

void msdlls(std::int32_t) {}
void msuserdel() {}
void vssdel() {}
void vssfre() {}

std::int32_t vssopn(std::string_view name) {
  pending_start_state().variable_set_store = std::string(name);
  return 0;
}

void install_floating_point_handler() {
  // Flags left by earlier arithmetic are cleared, then the traps are masked: a division by zero
  // yields an infinity and raises no signal.
  std::feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
}

void diinit() {}
void file_block_init() {}
void ssinit() {}
void trinit(std::byte*) {}
void xyinit(std::byte*) {}
void atnset() {}
void ssconc(std::byte*) {}
void tginit(std::byte*) {}
void set_time_series_started() { pending_start_state().time_series_started = true; }

void reset_progress_displays() {}

void announce_label_file(std::int32_t handle) {
  char name[8];
  FINFO2(&handle, name);
  std::string_view path(CMNIO.FNAME, sizeof CMNIO.FNAME);
  // On an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the path
  // becomes empty.
  path = path.substr(0, path.find_last_not_of(' ') + 1);
  notify(IPCT_FILENAME, file_name(1, path));
}

void journal_line(std::string_view text, bool mark) {
  PendingStartState& state = pending_start_state();
  if (!state.journal_on || state.journal_handle <= 0) return;
  std::string line = mark ? "*" : "";
  // The mark counts towards the 80 characters of a journal line: a marked line keeps 79 characters
  // of the text, an unmarked one 80.
  line.append(text.substr(0, std::min<std::size_t>(text.size(), 80 - line.size())));
  std::int32_t length = static_cast<std::int32_t>(line.size());
  FCPMV(&state.journal_handle, line.data(), &length);
}

PendingStartState& pending_start_state() {
  static PendingStartState state;
  return state;
}

void start_pending_blocks(char decimal_character) {
  PendingStartState& state = pending_start_state();
  // Discards whatever was stored before, so this must run ahead of vssopn, parse_currency_format
  // and set_time_series_started, whose values would otherwise be lost.
  state = PendingStartState{};
  state.decimal_character = decimal_character;
  state.box_characters.fill(' ');
  state.table_text1.fill(' ');
  state.table_text2.fill(' ');
  state.table_text3.fill(' ');
}

void parse_currency_format(std::int32_t number, std::string_view text) {
  // Formats 1 to 5 go to indexes 0 to 4; another number is ignored without a report.
  if (number >= 1 && number <= 5) pending_start_state().currency[number - 1] = std::string(text);
}

}  // namespace zevo::kernel::seam
