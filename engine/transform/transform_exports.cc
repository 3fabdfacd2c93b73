// Exported entry points of the transformation compiler (zevo/transform.h):
// each turns its pointers into the internal API.
#include "zevo/transform.h"

#include "engine/transform/command_entry.h"
#include "engine/transform/compile_errors.h"
#include "engine/transform/program_sections.h"
#include "engine/transform/program_state.h"

namespace {
zevo::memory::Workspace ws(int32_t* w) { return zevo::memory::Workspace(w); }
}  // namespace

extern "C" {

ZEVO_API void TRNSFM(int32_t* w) {
  zevo::transform::compile_transformation(zevo::memory::Workspace(w));
}

// The answer goes back through rc; the workspace parameter is accepted but not read.
ZEVO_API void TRCHKE(int32_t* /*w*/, int32_t* rc) { *rc = zevo::transform::check_open_structures(); }

// All three values are read through their pointers and passed on by value, so the caller's cells
// are not changed here.
ZEVO_API void TREROR(int32_t* number, int32_t* kind, int32_t* level) {
  zevo::transform::report_compile_error(*number, *kind, *level);
}

ZEVO_API void TRGENO(int32_t* w) { zevo::transform::emit(zevo::memory::Workspace(w)); }

ZEVO_API int32_t TRGLAB(void) { return zevo::transform::next_label(); }


ZEVO_API void TRSNAP(int32_t* w) { zevo::transform::take_snapshot(ws(w)); }
ZEVO_API void TRROLL(int32_t* w) { zevo::transform::roll_back(ws(w)); }
// A number outside 1 to 15 does nothing and is not reported: 0 or 16 leaves the chain as it is.
ZEVO_API void TRMDFR(int32_t* w, int32_t* k, int32_t* first) {
  if (*k >= 1 && *k <= 15) zevo::transform::free_block_chain(ws(w), *k, *first);
}
ZEVO_API void TRFINL(int32_t* w) { zevo::transform::close_program(ws(w)); }
ZEVO_API void TRRDIC(int32_t* w) { zevo::transform::restore_pass_dictionary(ws(w)); }
ZEVO_API void TRINIT(int32_t* /*w*/) { zevo::transform::start_program_state(); }
// A flag byte counts as set for any value but 0, so 1 and 255 mean the same.
ZEVO_API void TRESET(int32_t* w, uint8_t* keepfile, uint8_t* keeplabels) {
  zevo::transform::reset_program(ws(w), *keepfile != 0, *keeplabels != 0);
}
ZEVO_API void TRNEWF(int32_t* w) { zevo::transform::new_active_file(ws(w)); }
ZEVO_API void TRNEWK(int32_t* w) { zevo::transform::new_active_file_over_restore_point(ws(w)); }
ZEVO_API void TRDCAF(int32_t* w) { zevo::transform::empty_active_dictionary(ws(w)); }
ZEVO_API void TRREFL(int32_t* w) { zevo::transform::close_program_files(ws(w)); }
ZEVO_API void TRFLSV(int32_t* w) { zevo::transform::save_restore_point(ws(w)); }
// Done is written as 1 or 0 on each return, so the caller need not clear it first.
ZEVO_API void TRFLRS(int32_t* w, uint8_t* done) {
  *done = zevo::transform::return_to_restore_point(ws(w)) ? 1 : 0;
}
// The braces fill the argument by position, so dict, file, mode, compressed, count and notify must
// keep this order; two swapped int32 values would still compile.
ZEVO_API void OBNEWF(int32_t* w, int32_t* dict, int32_t* file, int32_t* mode, uint8_t* compressed,
                     int32_t* count, uint8_t* notify) {
  zevo::transform::make_active_file(ws(w), {*dict, *file, *mode, *compressed != 0, *count, *notify != 0});
}
// The flag comes before the workspace here, the reverse of TRESET and of the internal call.
ZEVO_API void EXECTL(uint8_t* begindata, int32_t* w) {
  zevo::transform::run_data_pass_command(ws(w), *begindata != 0);
}
ZEVO_API void LKDICT(void) { zevo::transform::update_dictionary_lock(); }

}  // extern "C"
