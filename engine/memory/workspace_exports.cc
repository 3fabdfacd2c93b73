// Exported entry points of the workspace allocator, the requirement lines and
// the array layout (zevo/workspace.h): each turns its pointers into views and
// calls the allocator in workspace_memory.h. The two reports SHOMEM and MAPMEM
// are in engine/session/workspace_report_exports.cc.
#include <span>
#include <string_view>

#include "engine/memory/workspace_memory.h"
#include "zevo/workspace.h"

using zevo::memory::Workspace;

namespace {

// A zero or negative length gives an empty view, so the cast never turns a negative number into a
// huge size.
std::string_view counted_text(const char* text, const int32_t* length) {
  return *length > 0 ? std::string_view(text, static_cast<std::size_t>(*length)) : std::string_view{};
}

std::span<char> counted_buffer(char* buffer, const int32_t* length) {
  return *length > 0 ? std::span<char>(buffer, static_cast<std::size_t>(*length)) : std::span<char>{};
}

}  // namespace

extern "C" {

ZEVO_API void INMEM(int32_t* n, int32_t* w) { zevo::memory::init_workspace(Workspace(w), *n); }

// GOT may be less than COUNT, because the largest free block is handed over when none is big
// enough; callers must compare the two. INDEX counts units from the start of W: a block at cell
// 101 with UNIT 8 gets 100 * 4 / 8 + 1 = 51.
ZEVO_API void GETMEM(int32_t* index, int32_t* unit, int32_t* count, int32_t* elsize, int32_t* got,
                     int32_t* w) {
  const zevo::memory::Allocation a = zevo::memory::allocate(Workspace(w), *unit, *count, *elsize);
  *index = a.index;
  *got = a.got;
}

ZEVO_API uint8_t QNOMEM(int32_t* index, int32_t* unit, int32_t* count, int32_t* elsize, int32_t* w) {
  *index = zevo::memory::allocate_exactly(Workspace(w), *unit, *count, *elsize);
  // Indexes count from 1, so 0 can only mean failure; a block that was too short has already gone
  // back to the free list.
  return *index == 0 ? 1 : 0;
}

ZEVO_API void FREMEM(int32_t* index, int32_t* unit, int32_t* elsize, int32_t* count, int32_t* w) {
  // INDEX is zeroed only after a successful release, so freeing it again does nothing; after a
  // failure it keeps its value.
  if (zevo::memory::release(Workspace(w), *index, *unit, *elsize, *count)) *index = 0;
}

// Frees only whole 8-byte units behind the kept part: going from 10 to 3 elements of 4 bytes keeps
// 2 of 5 units and returns 6 cells. INDEX is left as it was.
ZEVO_API void KPMEM(int32_t* index, int32_t* unit, int32_t* newcount, int32_t* elsize,
                    int32_t* oldcount, int32_t* w) {
  zevo::memory::keep_first(Workspace(w), *index, *unit, *newcount, *elsize, *oldcount);
}

ZEVO_API void MEMCLR(int32_t* w) { zevo::memory::clear_workspace(Workspace(w)); }

ZEVO_API void MAXMEM(int32_t* n, int32_t* elsize, int32_t* got, int32_t* w) {
  *got = zevo::memory::limit_workspace(Workspace(w), *n, *elsize);
}

// The result is 0 for an unknown unit or a count below 1, and -1 when the product exceeds the
// int32 range.
ZEVO_API int32_t MEMUNS(int32_t* count, int32_t* unit) {
  return zevo::memory::required_bytes(*count, *unit);
}

ZEVO_API int32_t MEMALU(int32_t* count, int32_t* unit) {
  return zevo::memory::required_aligned_bytes(*count, *unit);
}

// The double argument selects the overload without the int32 limit, so a large amount does not
// turn into -1.
ZEVO_API double LRMEMA(double* amount, int32_t* unit) {
  return zevo::memory::required_aligned_bytes(*amount, *unit);
}

ZEVO_API void MEMPSB(char* buffer, const char* name, int32_t* namelen, int32_t* amount,
                     int32_t* buflen) {
  zevo::memory::print_requirement(counted_buffer(buffer, buflen), counted_text(name, namelen), *amount);
}

ZEVO_API void LRMEMP(char* buffer, const char* name, int32_t* namelen, double* amount,
                     int32_t* buflen) {
  zevo::memory::print_requirement(counted_buffer(buffer, buflen), counted_text(name, namelen), *amount);
}

ZEVO_API void MEMUNC(char* text, int32_t* pos, int32_t* maxlen, uint8_t* lower, int32_t* len) {
  // A POS below 1 gives an empty word: nothing is written and LEN becomes 0. A MAXLEN of 3 cuts
  // the word to three characters, and no terminator is added.
  const std::string_view word = *pos > 0 ? zevo::memory::unit_word(*maxlen, *lower != 0) : std::string_view{};
  word.copy(text + (*pos - 1), word.size());
  *len = static_cast<int32_t>(word.size());
}

ZEVO_API void MEMUNN(int32_t* array, int32_t* pos, int32_t* maxlen, uint8_t* lower, int32_t* len) {
  const std::string_view word = *pos > 0 ? zevo::memory::unit_word(*maxlen, *lower != 0) : std::string_view{};
  zevo::memory::Cells bytes(array);
  for (std::size_t i = 0; i < word.size(); ++i) bytes.set_byte(*pos + static_cast<int64_t>(i), word[i]);
  *len = static_cast<int32_t>(word.size());
}

ZEVO_API void GETADR(int32_t* w, int32_t* nwant, int32_t* index, int32_t* got, int32_t* nsets,
                     int32_t* n, const int32_t* sizes, const int32_t* counts, int32_t* addr,
                     uint8_t* fail) {
  const std::size_t arrays = *n > 0 ? static_cast<std::size_t>(*n) : 0;
  const zevo::memory::ArrayLayout layout = zevo::memory::lay_out_arrays(
      Workspace(w), *nwant, std::span(sizes, arrays), std::span(counts, arrays), std::span(addr, arrays));
  *fail = layout.fail ? 1 : 0;
  // On failure only FAIL is written; the other outputs, ADDR included, keep their old values.
  if (layout.fail) return;
  *index = layout.index;
  *got = layout.got;
  *nsets = layout.sets;
}

}  // extern "C"
