// Exported entry points of the job loop and the dispatcher (zevo/job.h).
#include "engine/session/job_loop.h"
#include "zevo/job.h"

extern "C" {

ZEVO_API void MSTASK(int32_t* status, int32_t* w, uint8_t* pflag) {
  zevo::session::run_task(*status, w, *pflag);
}

ZEVO_API void MSCMND(int32_t* status, int32_t* w, uint8_t* pflag) {
  zevo::session::dispatch_commands(*status, w, *pflag);
}

}  // extern "C"
