// The exported F* routines of the file layer (zevo/files.h): each counts
// itself, turns pointers into views, calls the internal API, and reports a
// fault fatally. Outputs are set to their safe values before the call.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "engine/blocks/file_blocks.h"
#include "engine/files/binary_records.h"
#include "engine/files/earlier_product_records.h"
#include "engine/files/file_handles.h"
#include "engine/files/file_names.h"
#include "engine/files/file_references.h"
#include "engine/memory/pooled_heap.h"
#include "engine/files/record_files.h"
#include "engine/files/text_records.h"
#include "zevo/files.h"

using namespace zevo::files;
namespace blocks = zevo::blocks;

namespace {

// The buffer __FULLPATH makes when it is given none.
constexpr std::int32_t kFullPathBuffer = 260;

// Runs the body of an exported routine. The call is counted before guarded starts, so one that
// ends in a fault still counts. A routine built on another exported one must not add its own edge,
// or a single call would count twice.
template <class Body>
void edge(Body&& body) {
  count_file_call();
  guarded(body);
}

// Reads exactly 8 bytes and looks for no terminator, so the caller's field must be blank-padded to
// that width. A null pointer becomes eight blanks, which find_handle and define_handle strip down
// to the empty name.
std::string_view name8(const char* name) {
  return name ? std::string_view(name, 8) : std::string_view("        ");
}

// A null text, a null length and a length of zero or less all give the empty view, so the callers
// need no checks of their own.
std::string_view text_of(const char* text, const int32_t* len) {
  if (!text || !len || *len <= 0) return {};
  return std::string_view(text, static_cast<std::size_t>(*len));
}

// Fills a fixed-width field without a terminator. With size 8, "ABC" is copied as 3 bytes followed
// by 5 blanks, and a text of 12 characters is cut to its first 8. An empty text blanks the whole
// field.
void pad_into(char* field, std::size_t size, std::string_view text) {
  std::size_t n = std::min(size, text.size());
  std::memcpy(field, text.data(), n);
  std::memset(field + n, ' ', size - n);
}

// Logical outputs may be null, in which case the result is dropped.
void set_logical(uint8_t* out, bool value) {
  if (out) *out = value ? 1 : 0;
}

}  // namespace

extern "C" {

// Does not go through edge: init_file_layer sets the call counter back to 0. The layer keeps the
// inforec pointer and reads it on later calls, so that block must outlive the session's file work;
// null selects the shared CMNIO block. A null attach means not attached.
ZEVO_API void CIOINI(double* sysmis, uint8_t* attach, void* inforec) {
  init_file_layer(*sysmis, attach && *attach != 0,
                  inforec ? static_cast<blocks::CmnIo*>(inforec) : &CMNIO);
}

ZEVO_API void FDEFIN2(int32_t* handle, const char* name, int32_t* flag, int32_t* rc) {
  *flag = 0;
  *rc = 0;
  // The file's name and layout come from the info record, which the caller fills beforehand. A
  // handle of 0 asks for one: it becomes the handle that already has this name, or else the lowest
  // free one. A name whose handle is in use with a kind, or differs from the one given, yields
  // 1219.
  edge([&] { *rc = define_handle(*handle, name8(name)); });
}

ZEVO_API void FDEFIN(int32_t* handle, const char* name, int32_t* flag) {
  int32_t rc = 0;
  FDEFIN2(handle, name, flag, &rc);
  // The return code itself becomes the fault number. It is raised under guarded rather than edge
  // because FDEFIN2 has already counted the call, and fail throws, so it needs guarded around it.
  if (rc != 0) guarded([&] { fail(rc, "FDefin"); });
}

ZEVO_API void FINFO(int32_t* handle, const char* name) {
  *handle = 0;
  edge([&] {
    *handle = find_handle(name8(name));
    // The description is returned through the info record, not through an argument. Handle 0 means
    // no such name, and the record then shows KIND -1.
    fill_info_record(*handle ? file_layer().handles[*handle].get() : nullptr);
  });
}

ZEVO_API void FINFO2(int32_t* handle, char* name) {
  pad_into(name, 8, "");
  edge([&] {
    if (*handle < 1 || *handle > kMaxHandle) {
      // The record is set to "no file" before fail, because fail throws and nothing after it in
      // the body runs.
      fill_info_record(nullptr);
      fail(1230, "FInfo2");
    }
    FileInfoBlock* block = file_layer().handles[*handle].get();
    fill_info_record(block);
    // A handle in range but undefined is no fault here: the name stays blank and the record has
    // KIND -1.
    if (block) pad_into(name, 8, block->logical_name);
  });
}

ZEVO_API void FINFO3(int32_t* handle, const char* path, int32_t* len) {
  *handle = 0;
  // The path is normalised before it is compared with those of the defined files, so a different
  // spelling of the same name can match. Standard streams are passed over, and a path that cannot
  // be normalised gives handle 0.
  edge([&] {
    *handle = find_path_handle(text_of(path, len));
    fill_info_record(*handle ? file_layer().handles[*handle].get() : nullptr);
  });
}

ZEVO_API void FOPEN2(int32_t* handle, int32_t* openmode, int32_t* rc) {
  *rc = 0;
  // A nonzero KIND in the info record decides the kind of file; 0 keeps the kind the handle has. A
  // file already open in a compatible mode is flushed and set back to its start instead of being
  // reopened. When opening fails, the handle stays defined but loses its kind.
  edge([&] { *rc = open_handle(*handle, *openmode); });
}

ZEVO_API void FIOPEN(int32_t* handle, int32_t* openmode) {
  int32_t rc = 0;
  FOPEN2(handle, openmode, &rc);
  if (rc != 0) guarded([&] { fail(rc, "FiOpen"); });
}

// Closes one file, or with handle 0 the whole table. The handle keeps its name and path and can be
// opened again; FUNDEF is what frees it.
ZEVO_API void FICLOS(int32_t* handle) {
  edge([&] {
    // Zero passes this check on purpose, and the fault must come before the table is indexed with
    // the handle.
    if (*handle < 0 || *handle > kMaxHandle) fail(1232, "FiClos");
    if (*handle != 0) {
      if (FileInfoBlock* block = file_layer().handles[*handle].get()) close_handle(*block);
      return;
    }
    // Files with the asa flag go in a second pass, after the others, so that listings are still
    // open while the rest are closing.
    for_each_file_listings_last([](int h) {
      if (FileInfoBlock* block = file_layer().handles[h].get()) close_handle(*block);
    });
  });
}

// Takes the same handle values as FICLOS, but also frees the table entry and removes the file if
// it is a scratch file the layer created.
ZEVO_API void FUNDEF(int32_t* handle) {
  edge([&] {
    if (*handle < 0 || *handle > kMaxHandle) fail(1233, "FUndef");
    if (*handle != 0)
      undefine_handle(*handle);
    else
      for_each_file_listings_last(undefine_handle);
  });
}

ZEVO_API void FDELET(int32_t* handle, int32_t* rc) {
  *rc = 0;
  edge([&] {
    // delete_file indexes the table without a check of its own, so the range must be tested here.
    // Zero is refused too: there is no "delete everything" form. An undefined handle within range
    // returns 0.
    if (*handle < 1 || *handle > kMaxHandle) fail(1273, "FDelet");
    *rc = delete_file(*handle);
  });
}

ZEVO_API void FRENAM(int32_t* handle, int32_t* rc) {
  *rc = 0;
  // The new name is taken from FNAME in the info record, so the caller sets it first. A blank new
  // name or a handle without a path returns 1274.
  edge([&] { *rc = rename_file(*handle); });
}

ZEVO_API void FRWIND(int32_t* handle) {
  edge([&] { rewind_handle(*handle); });
}

ZEVO_API void FVERFY(int32_t* handle, uint8_t* exists) {
  set_logical(exists, false);
  // An undefined handle is a fault, not a "no". Standard streams count as existing, and a folder
  // does not.
  edge([&] { set_logical(exists, verify_file(*handle)); });
}

ZEVO_API void FTNAME(void) {
  edge([&] {
    // The name comes back in FNAME of the info record. The file already exists by then, empty,
    // since temporary_name creates it to reserve the name.
    std::string name = temporary_name();
    blocks::set_text(info_record().FNAME, name);
  });
}

ZEVO_API void FSCRUB(void) {
  edge([&] { scrub_scratch_files(); });
}

// Neither counted nor guarded: close_all_files closes quietly and returns at once when the layer
// was not initialised. A file still being written aside is dropped, and the old file of that name
// stays.
ZEVO_API void FCLALL(void) { close_all_files(); }

ZEVO_API void FVRDSN(const char* name, int32_t* len, uint8_t* exists, uint8_t* valid) {
  set_logical(exists, false);
  set_logical(valid, false);
  edge([&] {
    NameCheck check = check_name(text_of(name, len));
    set_logical(exists, check.exists);
    set_logical(valid, check.valid);
  });
}

ZEVO_API void FSPEXP(const char* name, int32_t* len, char* path, uint8_t* exists, uint8_t* valid) {
  set_logical(exists, false);
  set_logical(valid, false);
  pad_into(path, kMaxPath, "");
  edge([&] {
    NameCheck check = check_name(text_of(name, len));
    set_logical(exists, check.exists);
    set_logical(valid, check.valid);
    // An invalid name leaves the path blank. The caller's field must hold kMaxPath bytes, since
    // the full width is written either way.
    if (check.valid) pad_into(path, kMaxPath, check.path);
  });
}

ZEVO_API int32_t FNAMEX(const char* where, int32_t* wlen, const char* name, int32_t* nlen,
                        char* path, int32_t* plen) {
  int32_t result = 1;
  edge([&] {
    // The search limit and the field width differ. With plen 300 the name may have at most 255
    // characters, yet all 300 bytes are filled; a negative plen gives 0 for both.
    std::size_t limit = static_cast<std::size_t>(std::clamp<int32_t>(*plen, 0, 255));
    auto found = search_file(text_of(where, wlen), text_of(name, nlen), limit);
    if (found && found->size() <= limit) {
      pad_into(path, static_cast<std::size_t>(std::max<int32_t>(*plen, 0)), *found);
      result = 0;
    }
  });
  return result;
}

// Path helpers take and return zero-terminated texts by value, as the C
// library's functions of that kind do; not file routines, they are not
// counted as calls of the file layer.
ZEVO_API char* __FULLPATH(char* buf, const char* name, int32_t max) {
  if (!name || max < 4) return nullptr;
  char* out = buf;
  std::size_t room = static_cast<std::size_t>(max);
  if (!out) {
    out = static_cast<char*>(zevo::memory::heap_allocate(0, kFullPathBuffer, 1));
    if (!out) return nullptr;
    // The buffer made here is all there is, whatever MAX says.
    room = std::min<std::size_t>(room, kFullPathBuffer);
  }
  // One byte is kept for the terminator. With no buffer and max 1000, room is 260 and the path may
  // have 259 characters. The copy below relies on full_path keeping to that limit.
  auto full = full_path(name, room - 1);
  if (!full) {
    // Frees the buffer only if it was made here; a buffer passed in stays the caller's. On success
    // a buffer made here passes to the caller.
    if (!buf) zevo::memory::heap_free(0, out);
    return nullptr;
  }
  std::memcpy(out, full->c_str(), full->size() + 1);
  return out;
}

ZEVO_API char* _FINDROOTNAME(char* path) {
  if (!path) return nullptr;
  // Points into the caller's own text, so it is valid just as long as that text is.
  return path + root_name_offset(path);
}

ZEVO_API const char* _GETENV(const char* name) {
  return name ? environment_entry(name) : nullptr;
}

// ---- File references and the auxiliary output file -------------------------

ZEVO_API void FILREF(int32_t* handle, int32_t* access, int32_t* allowopen, int32_t* ext,
                     int32_t* rc) {
  *handle = 0;
  *rc = kReferenceInvalid;
  edge([&] {
    FileReference ref = resolve_file_reference(*access, *allowopen != 0, *ext);
    *handle = ref.handle;
    *rc = ref.rc;
  });
}

ZEVO_API void FCLCHN(int32_t* w, int32_t* handle, int32_t* rc) {
  // Counted directly and run without guarded; the outcome is handed back in rc.
  count_file_call();
  *rc = chain_for_closing(w, *handle);
}

ZEVO_API void BCD2IN(int32_t* w) {
  edge([&] { open_auxiliary_file(w); });
}

ZEVO_API void BCD2X(void) {
  edge([&] { close_auxiliary_file(); });
}

// ---- Text records ----------------------------------------------------------

ZEVO_API int32_t FCGMN(int32_t* handle, void* buf, int32_t* len, uint8_t* eof) {
  // The state and eof start at end of file. If a fault is reported and control still returns, a
  // caller's read loop stops instead of using a buffer that was not filled.
  int32_t state = kAtEnd;
  set_logical(eof, true);
  edge([&] {
    bool at_end = false;
    std::span<std::uint8_t> out(static_cast<std::uint8_t*>(buf),
                                static_cast<std::size_t>(std::max<int32_t>(*len, 0)));
    state = read_text_record(*handle, out, at_end);
    set_logical(eof, at_end);
  });
  return state;
}

ZEVO_API int32_t FCGMC(int32_t* handle, char* text, int32_t* len, uint8_t* eof) {
  return FCGMN(handle, text, len, eof);
}

ZEVO_API void FCGSTM(int32_t* handle, void* buf, int32_t* n, int32_t* got) {
  *got = 0;
  edge([&] {
    std::span<std::uint8_t> out(static_cast<std::uint8_t*>(buf),
                                static_cast<std::size_t>(std::max<int32_t>(*n, 0)));
    *got = read_stream_bytes(*handle, out);
  });
}

ZEVO_API void FCPMN(int32_t* handle, const void* text, int32_t* len) {
  edge([&] {
    write_text_record(*handle, text_of(static_cast<const char*>(text), len));
  });
}

ZEVO_API void FCPMV(int32_t* handle, const char* text, int32_t* len) { FCPMN(handle, text, len); }

ZEVO_API void FCFLSH(int32_t* handle) {
  edge([&] { flush_text_file(*handle); });
}

ZEVO_API void FCBSP(int32_t* handle) {
  edge([&] { backspace_text(*handle); });
}

ZEVO_API int32_t F8GMV(int32_t* handle, int32_t* buf, int32_t* n, int32_t* size, uint8_t* eof) {
  int32_t state = kAtEnd;
  set_logical(eof, true);
  edge([&] {
    bool at_end = false;
    std::span<std::int32_t> out(buf, static_cast<std::size_t>(std::max<int32_t>(*n, 0)));
    state = read_image_record(*handle, out, *size, at_end);
    set_logical(eof, at_end);
  });
  return state;
}

ZEVO_API void F8PMV(int32_t* handle, const int32_t* buf, int32_t* n, int32_t* size) {
  edge([&] {
    std::span<const std::int32_t> in(buf, static_cast<std::size_t>(std::max<int32_t>(*n, 0)));
    write_image_record(*handle, in, *size);
  });
}

// ---- Binary records -------------------------------------------------------

ZEVO_API int32_t FBWRTR(int32_t* handle, const void* buf, int32_t* count, int32_t* size,
                        uint8_t* compress) {
  // Starts as a failure code, so a body cut short by a fault cannot look like a successful write.
  int32_t rc = 1209;
  edge([&] { rc = write_binary(*handle, buf, *count, *size, compress && *compress); });
  return rc;
}

ZEVO_API void FBWRIT(int32_t* handle, const void* buf, int32_t* count, int32_t* size,
                     uint8_t* compress) {
  int32_t rc = FBWRTR(handle, buf, count, size, compress);
  if (rc != 0) {
    // The handle may be the very thing that was wrong, so it is checked before the lookup. With a
    // null block the report has no line naming the file.
    FileInfoBlock* block = (*handle >= 1 && *handle <= kMaxHandle)
                               ? file_layer().handles[*handle].get()
                               : nullptr;
    guarded([&] { fail(1209, "FbWrit", block, "Unrecoverable error"); });
  }
}

ZEVO_API int32_t FBREAD(int32_t* handle, void* buf, int32_t* count, int32_t* size,
                        uint8_t* compress, uint8_t* eof) {
  int32_t state = kAtEnd;
  set_logical(eof, true);
  edge([&] {
    bool at_end = false;
    state = read_binary(*handle, buf, *count, *size, compress && *compress, at_end);
    set_logical(eof, at_end);
  });
  return state;
}

ZEVO_API int32_t FBPRD(int32_t* handle, void* buf, const int32_t* list, int32_t* nlist,
                       int32_t* size, uint8_t* compress, uint8_t* eof) {
  int32_t state = kAtEnd;
  set_logical(eof, true);
  edge([&] {
    bool at_end = false;
    // The list holds three words per entry, so nlist 4 gives a span of 12. A negative count gives
    // an empty span.
    std::span<const std::int32_t> triples(list, 3 * static_cast<std::size_t>(std::max<int32_t>(*nlist, 0)));
    state = read_binary_partial(*handle, buf, triples, *size, compress && *compress, at_end);
    set_logical(eof, at_end);
  });
  return state;
}

ZEVO_API void FBNOTE(int32_t* handle, int32_t* pos) {
  *pos = 0;
  edge([&] { *pos = note_binary(*handle); });
}

ZEVO_API void FBPNT(int32_t* handle, int32_t* pos) {
  edge([&] { point_binary(*handle, *pos); });
}

ZEVO_API int32_t FBFLSH(int32_t* handle) {
  int32_t rc = 1276;
  edge([&] { rc = flush_binary(*handle); });
  return rc;
}

ZEVO_API void FSETBS(int32_t* handle, double* bias) {
  edge([&] { set_bias(*handle, *bias); });
}

ZEVO_API void FSETSM(int32_t* handle, double* sysmis) {
  edge([&] { set_file_sysmis(*handle, *sysmis); });
}

ZEVO_API int32_t FSetTp(int32_t* handle, int32_t* n, const int32_t* types) {
  int32_t result = 1;
  edge([&] {
    std::span<const std::int32_t> map(types, static_cast<std::size_t>(std::max<int32_t>(*n, 0)));
    result = set_type_map(*handle, map);
  });
  return result;
}

ZEVO_API int32_t FPCRIN(int32_t* handle, void* buf, int32_t* n, int32_t* size, uint8_t* eof) {
  int32_t read = 0;
  // Unlike the record reads, this one starts with eof off, and its safe result is a count of 0.
  set_logical(eof, false);
  edge([&] {
    bool at_end = false;
    read = read_earlier_raw(*handle, buf, *n, *size, at_end);
    set_logical(eof, at_end);
  });
  return read;
}

ZEVO_API void FPCSTP(int32_t* handle, const int32_t* lengths, int32_t* n, int32_t* rc) {
  *rc = 0;
  edge([&] {
    std::span<const std::int32_t> map(lengths, static_cast<std::size_t>(std::max<int32_t>(*n, 0)));
    *rc = set_earlier_lengths(*handle, map);
  });
}

ZEVO_API int32_t FPCRD(int32_t* handle, void* buf, int32_t* n, int32_t* size, uint8_t* compress,
                       uint8_t* eof) {
  int32_t state = kAtEnd;
  set_logical(eof, true);
  edge([&] {
    bool at_end = false;
    state = read_earlier_case(*handle, buf, *n, *size, compress && *compress, at_end);
    set_logical(eof, at_end);
  });
  return state;
}

ZEVO_API int32_t FPCPRD(int32_t* handle, void* buf, const int32_t* list, int32_t* nlist, int32_t* size,
                        uint8_t* compress, uint8_t* eof) {
  int32_t state = kAtEnd;
  set_logical(eof, true);
  edge([&] {
    bool at_end = false;
    std::span<const std::int32_t> triples(list, 3 * static_cast<std::size_t>(std::max<int32_t>(*nlist, 0)));
    state = read_earlier_partial(*handle, buf, triples, *size, compress && *compress, at_end);
    set_logical(eof, at_end);
  });
  return state;
}

ZEVO_API void FPCNOTE(int32_t* handle, int32_t* pos) {
  *pos = 0;
  edge([&] { *pos = note_earlier(*handle); });
}

ZEVO_API void FPCSET(int32_t* handle, int32_t* pos) {
  edge([&] { point_earlier(*handle, *pos); });
}

// ---- Direct-access and virtual record files --------------------------------

ZEVO_API void FDLOAD(int32_t* handle, const void* buf, int32_t* count, int32_t* size,
                     int32_t* recno) {
  *recno = 0;
  // Passes false as the last argument and drops the result, while FDLDR passes true and hands the
  // code to its caller.
  edge([&] { load_record(*handle, buf, *count, *size, *recno, false); });
}

ZEVO_API void FDLDR(int32_t* handle, const void* buf, int32_t* count, int32_t* size,
                    int32_t* recno, int32_t* rc) {
  *recno = 0;
  *rc = 1209;
  edge([&] { *rc = load_record(*handle, buf, *count, *size, *recno, true); });
}

ZEVO_API void FDUPDT(int32_t* handle, const void* buf, int32_t* count, int32_t* size,
                     int32_t* recno) {
  // Here recno is an input that selects the record, so it is not cleared first as it is in FDLOAD.
  edge([&] { update_record(*handle, buf, *count, *size, *recno, false); });
}

ZEVO_API void FDUPDR(int32_t* handle, const void* buf, int32_t* count, int32_t* size,
                     int32_t* recno, int32_t* rc) {
  *rc = 1209;
  edge([&] { *rc = update_record(*handle, buf, *count, *size, *recno, true); });
}

ZEVO_API void FDXTND(int32_t* handle, int32_t* base, int32_t* n) {
  edge([&] { extend_direct(*handle, *base, *n); });
}

ZEVO_API void FDREAD(int32_t* handle, void* buf, int32_t* len, int32_t* n, int32_t* recno,
                     uint8_t* eof) {
  set_logical(eof, true);
  edge([&] {
    bool at_end = false;
    read_record(*handle, buf, *len, *n, *recno, at_end);
    set_logical(eof, at_end);
  });
}

ZEVO_API void FRREAD(int32_t* handle, void* buf, int32_t* len, int32_t* recno, uint8_t* eof) {
  int32_t one = 1;
  // One record is a read with a count of 1; FDREAD does the counting and sets eof.
  FDREAD(handle, buf, len, &one, recno, eof);
}

ZEVO_API void FVLODN(int32_t* handle, const void* data, int32_t* count, int32_t* size,
                     int32_t* pos) {
  *pos = 0;
  edge([&] { *pos = load_piece(*handle, data, *count, *size); });
}

ZEVO_API void FVLODC(int32_t* handle, const char* text, int32_t* count, int32_t* size,
                     int32_t* pos) {
  FVLODN(handle, text, count, size, pos);
}

ZEVO_API void FVPNT(int32_t* handle, int32_t* pos) {
  edge([&] { point_piece(*handle, *pos); });
}

ZEVO_API void FVRDXN(int32_t* handle, void* buf, int32_t* count, int32_t* size) {
  edge([&] { read_piece(*handle, buf, *count, *size); });
}

ZEVO_API void FVRDXC(int32_t* handle, char* text, int32_t* count, int32_t* size) {
  FVRDXN(handle, text, count, size);
}

ZEVO_API int32_t FVLSET(int32_t* handle, int32_t* pos) {
  int32_t result = 0;
  edge([&] { result = cut_virtual(*handle, *pos); });
  return result;
}

ZEVO_API void FVFLSH(int32_t* handle) {
  edge([&] { flush_virtual(*handle); });
}

// ---- Pseudo files and pipes -------------------------------------------------

ZEVO_API void FPSUDO(int32_t* kind, int32_t* openmode, int32_t* direction, const char* /*name*/,
                     int32_t* /*reserved*/, int32_t* handle, int32_t* rc) {
  *rc = 0;
  // The handle is passed on as the caller set it, whereas FPIPE clears it first. The name and the
  // reserved word are ignored.
  edge([&] { *rc = define_pseudo(*kind, *openmode, *direction, *handle); });
}

ZEVO_API void FPSURE(int32_t* handle) {
  edge([&] { reset_pseudo(*handle); });
}

ZEVO_API void FPIPE(int32_t* fd, int32_t* kind, int32_t* direction, int32_t* handle, int32_t* rc) {
  *handle = 0;
  *rc = 0;
  edge([&] { *rc = define_pipe(*fd, *kind, *direction, *handle); });
}

}  // extern "C"
