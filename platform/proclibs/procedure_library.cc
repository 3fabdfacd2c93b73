// A stand-in procedure library: one routine of the routine table and the
// library's version record, exported as a real library exports them. The
// routine answers through the engine's exports (a listing line, a yield to
// the front end), so tests see that the engine loaded and called it. Every
// variant is this file built with other compile definitions (CMakeLists.txt).
#include <stdint.h>

#include <cstdio>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "zevo/dictionary.h"
#include "zevo/frontend_link.h"
#include "zevo/listing.h"
#include "zevo/parsing.h"
#include "zevo/procedures.h"
#include "zevo/session.h"

#define ZEVO_STANDIN_TEXT2(x) #x
#define ZEVO_STANDIN_TEXT(x) ZEVO_STANDIN_TEXT2(x)

namespace {

// "FREQ answers from ZEVOWFRE.DLL." on output unit 1, then a yield, as a
// procedure that works between listing lines would; like a real procedure it
// reads its command to the end (here by skipping it). The routine of calling
// kind 2 adds its mode word and may first call a routine of another library
// (ZEVO_STANDIN_CALLS).
[[maybe_unused]] void answer(const char* mode_text) {
  char line[128];
  int length = std::snprintf(line, sizeof line, "%s answers from %s%s.",
                             ZEVO_STANDIN_TEXT(ZEVO_STANDIN_ROUTINE), ZEVO_STANDIN_LIBRARY, mode_text);
  int32_t unit = 1;
  int32_t carriage = 1;
  DSPLST(&unit, &carriage, line, length, &length);
  YIELDQQ();
  SSKIPC(nullptr);
}

}  // namespace

#ifndef ZEVO_STANDIN_NO_VERSION
// Current version, oldest engine version it works with, build, build date.
extern "C" ZEVO_API const zevo_engine_version ZEVO_STANDIN_VERSION_SYMBOL = {
    ZEVO_STANDIN_CURRENT, ZEVO_STANDIN_OLDEST, 1, __DATE__ " " __TIME__};
#endif

#if ZEVO_STANDIN_KIND == 0
extern "C" ZEVO_API void ZEVO_STANDIN_ROUTINE(void) { answer(""); }
#elif ZEVO_STANDIN_KIND == 1
#ifndef ZEVO_STANDIN_FILE_PROCEDURES  // those are in file_procedures.cc
extern "C" ZEVO_API void ZEVO_STANDIN_ROUTINE(int32_t* w) {
  answer("");
  (void)w;
}
#endif
#else
extern "C" ZEVO_API void ZEVO_STANDIN_ROUTINE(int32_t* w, int32_t* mode) {
#ifdef ZEVO_STANDIN_CALLS
  // A procedure that uses a routine of another library, as real ones reach
  // the file-translation routines, while it runs.
  zevo_routine other = nullptr;
  if (MSDLLLD(w, ZEVO_STANDIN_CALLS, &other) != 0) return;
  other();
#else
  (void)w;
#endif
  char text[32];
  std::snprintf(text, sizeof text, " with mode %d", mode ? static_cast<int>(*mode) : -1);
  answer(text);
}
#endif
