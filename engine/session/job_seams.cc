// SEAM: the start of the command source that the job loop calls; see
// job_seams.h.
#include "engine/session/job_seams.h"

#include <cstring>

#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/job_clock.h"
#include "zevo/files.h"
#include "zevo/parsing.h"

namespace zevo::session::seam {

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

}  // namespace zevo::session::seam
