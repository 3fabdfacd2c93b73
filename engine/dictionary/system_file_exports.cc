// Exported entry points of system files and variable sets (declared and
// documented in zevo/system_files.h): pointers become values and views; the
// work is in system_file_writer.cc, system_file_reader.cc and
// variable_sets.cc.
#include <string_view>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/dictionary/dictionary_store.h"
#include "engine/dictionary/earlier_product_files.h"
#include "engine/dictionary/system_file_reader.h"
#include "engine/dictionary/system_file_writer.h"
#include "engine/dictionary/variable_sets.h"
#include "engine/kernel/error_report.h"
#include "zevo/files.h"
#include "zevo/system_files.h"

using zevo::dict::guarded;
using zevo::dict::Workspace;

extern "C" {

// Turns the pointer arguments of the exported interface into values, runs the dictionary code and
// writes the results back through the pointers. A flag byte counts as set when it is nonzero, and
// flags go back as 1 or 0. Calls that take the workspace run inside guarded, with their results
// given a starting value first. The open file passes between the reading calls in CMNFIL.HANDLE,
// while other calls are given a handle directly.
ZEVO_API void SVDICR(int32_t* handle, uint8_t* compress, uint8_t* nodocs, uint8_t* varsets,
                     uint8_t* daterec, int32_t* rc, int32_t* w) {
  *rc = 0;
  const zevo::dict::SaveOptions options{*compress != 0, *nodocs != 0, *varsets != 0, *daterec != 0};
  guarded([&] { *rc = zevo::dict::write_dictionary(Workspace(static_cast<void*>(w)), *handle, options); });
}

// Saves without the date record, and reports a nonzero code itself because this form has no rc
// argument to return it in.
ZEVO_API void SVDIC(int32_t* handle, uint8_t* compress, uint8_t* nodocs, uint8_t* varsets, int32_t* w) {
  std::int32_t rc = 0;
  std::uint8_t no_date = 0;
  SVDICR(handle, compress, nodocs, varsets, &no_date, &rc, w);
  if (rc != 0) zevo::kernel::report_error(rc, 2, -4);
}

// The second argument is accepted but ignored.
ZEVO_API void VLBSAV(int32_t* handle, void*, int32_t* bufwords, int32_t* rc, int32_t* w) {
  *rc = 0;
  guarded([&] { *rc = zevo::dict::write_value_label_records(Workspace(static_cast<void*>(w)), *handle, *bufwords); });
}

ZEVO_API void SVNCAS(int32_t*, int32_t* handle, int32_t* ncases) {
  zevo::dict::write_case_count(*handle, *ncases);
}

// The flag is written back whatever rc is, so a caller should look at rc first.
ZEVO_API void SFOPRD(int32_t* handle, uint8_t* issys, int32_t* rc) {
  bool is_system = false;
  *rc = zevo::dict::open_for_reading(*handle, is_system);
  *issys = is_system ? 1 : 0;
}

ZEVO_API void FILINI(void) { zevo::dict::start_file_blocks(); }

// A file that does not begin with the system file mark gives rc 0 and issys 0, which is not an
// error. A damaged system file gives issys 1 with a nonzero rc, since the mark is recognised
// before the header is read. hdr needs room for 7 integers and texts for 84 bytes; both are
// cleared before reading, and hdr is filled only on success.
ZEVO_API void SFDICR(int32_t* handle, uint8_t* store, uint8_t* newset, int32_t*, uint8_t* issys,
                     int32_t* hdr, char* texts, int32_t* rc, int32_t* w) {
  bool is_system = false;
  *rc = 0;
  guarded([&] {
    *rc = zevo::dict::read_system_dictionary(Workspace(static_cast<void*>(w)), *handle, *store != 0, *newset != 0,
                                             is_system, hdr, texts);
  });
  *issys = is_system ? 1 : 0;
}

// Works on the file already open in CMNFIL.HANDLE. A file of another kind comes back with failed 0
// and issys 0, so both flags are needed to know that a dictionary was read.
ZEVO_API void FIDIC(uint8_t* newset, int32_t*, int32_t* unit, uint8_t* issys, uint8_t* failed,
                    int32_t* w) {
  bool is_system = false, ok = false;
  guarded([&] { ok = zevo::dict::describe_and_read(Workspace(static_cast<void*>(w)), *newset != 0, *unit, is_system); });
  *issys = is_system ? 1 : 0;
  *failed = ok ? 0 : 1;
}

ZEVO_API void FILPC(uint8_t* failed, int32_t* w) {
  // Starting from false means failed is 0 only when the read ran through and returned true.
  bool ok = false;
  guarded([&] { ok = zevo::dict::read_earlier_product_file(Workspace(static_cast<void*>(w))); });
  *failed = ok ? 0 : 1;
  // A failed read closes the file here and zeroes the shared handle, so that later code does not
  // use or close a handle that is already closed.
  if (!ok && CMNFIL.HANDLE > 0) {
    int32_t handle = CMNFIL.HANDLE;
    FICLOS(&handle);
    CMNFIL.HANDLE = 0;
  }
}

// Needs no closing step like the one in FILPC: open_command_file closes the file it opened and
// clears CMNFIL.HANDLE on failure. On success the file stays open for its cases to be read.
ZEVO_API void FIVISF(int32_t* w, uint8_t* newset, int32_t*, uint8_t* issys, uint8_t* failed) {
  bool is_system = false, ok = false;
  guarded([&] { ok = zevo::dict::open_command_file(Workspace(static_cast<void*>(w)), *newset != 0, is_system); });
  *issys = is_system ? 1 : 0;
  *failed = ok ? 0 : 1;
}

// The name is taken by length, so it needs no terminating zero; a zero or negative length becomes
// an empty name.
ZEVO_API int32_t VSSOPN(int32_t* len, const char* name) {
  return zevo::dict::open_variable_sets(std::string_view(name, static_cast<std::size_t>(*len > 0 ? *len : 0)));
}
ZEVO_API int32_t VSSDEL(void) { return zevo::dict::delete_variable_sets(); }
ZEVO_API void VSSNEW(void) { zevo::dict::keep_next_sets(); }
ZEVO_API int32_t VSSFRE(void) { return zevo::dict::free_variable_sets(); }
ZEVO_API int32_t VSSLLF(void) { return zevo::dict::load_store_text(); }
// Expects the file to stand at the first byte of the set text, with len giving its size in bytes,
// as when the dictionary reader reaches a variable set record.
ZEVO_API int32_t VSSLLS(int32_t* file, int32_t* len) { return zevo::dict::load_sysfile_text(*file, *len); }
ZEVO_API int32_t VSSPUT(void) { return zevo::dict::put_variable_sets(); }
ZEVO_API int32_t VSSAVE(int32_t* file) { return zevo::dict::save_variable_sets(*file); }

}  // extern "C"
