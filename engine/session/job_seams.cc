// SEAMS: stand-ins for routines of later subsystems that the job loop and
// the dispatcher call; see job_seams.h.
#include "engine/session/job_seams.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/blocks/command_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/job_clock.h"
#include "engine/session/message_payloads.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/listing.h"
#include "zevo/parsing.h"
#include "zevo/session.h"

namespace zevo::session::seam {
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

void prepare_command_source() {
  std::int32_t handle = 0;
  FINFO(&handle, "inline  ");
  if (handle != 0) return;  // start-up has defined the command input
  std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0,
              static_cast<std::size_t>(CMNIO.NWORDS) * 4);
  CMNIO.KIND = 1;
  CMNIO.MODE = 1;
  blocks::set_text(CMNIO.STDNAM, "stdin");
  blocks::blank(CMNIO.FNAME);
  std::int32_t flag = 0, rc = 0, read = 1;
  FDEFIN2(&handle, "inline  ", &flag, &rc);
  if (rc == 0) FOPEN2(&handle, &read, &rc);
  if (rc != 0) return;
  CMNSYS.INUNIT = handle;
  // The standard input is interactive; so is every session with a front end.
  CMNSYS.TERMIN.set(true);
  CMNGLB.EDMODE.set(true);
  CMNGLB.UNDO.set(true);
  CMNGLB.JRNON.set(true);
  CMNGLB.INTACT.set(true);
  CMNGLB.IACT2.set(true);
  kernel::start_job_clock();
  SSINIT();
  SSCONC(nullptr);
}

void utility_not_available() { not_available(command_name()); }


void check_date_definition() {}

}  // namespace zevo::session::seam
