// Exported entry points of variable and value labels (declared and documented
// in zevo/dictionary.h): pointers become views; the work is in
// variable_labels.cc, value_labels.cc and value_label_sort.cc. A catastrophic
// report that returns (under a test hook) ends the operation here.
#include <algorithm>
#include <cstring>
#include <span>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/dictionary/dictionary_store.h"
#include "engine/dictionary/value_labels.h"
#include "engine/dictionary/variable_labels.h"
#include "zevo/dictionary.h"

using zevo::dict::guarded;
using zevo::dict::Workspace;

namespace {

// A negative SIZE gives an empty span; cast straight to size_t, -1 would become an enormous
// length.
std::span<char> buffer(void* buf, std::int32_t size) {
  return {static_cast<char*>(buf), static_cast<std::size_t>(std::max(size, 0))};
}

// The length is set inside the guard, so -1 comes back when the operation ends before the label
// was fetched.
std::int32_t fetch(std::span<char> buf) {
  std::int32_t len = -1;
  guarded([&] { len = zevo::dict::fetch_variable_label(buf); });
  return len;
}

// Copies at most N of the pair's characters into LABEL from START on (ROOM
// characters there; -1 unknown).
void read_next(double* value, char* label, std::int64_t room, std::int32_t start, std::int32_t n,
               std::int32_t* len) {
  *len = 0;
  guarded([&] {
    const zevo::dict::ValuePair p = zevo::dict::read_pair();
    std::memcpy(value, p.value.data(), 8);
    *len = p.length;
    // With START below 1 the pair has still been read and its value and length delivered; just the
    // text is left out.
    if (start < 1) return;
    // LEN keeps the full length while the copy may be shorter. With a length of 20, N 10, START 5
    // and ROOM 12, the room left is 12 - 4 = 8, so 8 characters go to positions 5 to 12. Nothing
    // is padded after them.
    std::int64_t m = std::min(p.length, n);
    if (room >= 0) m = std::min(m, room - (start - 1));
    // M is zero or negative when START lies past the room, and then LABEL is left as it was.
    if (m > 0) std::memcpy(label + (start - 1), p.text.data(), static_cast<std::size_t>(m));
  });
}

}  // namespace

extern "C" {

// POS is cleared first, so a store that ends early leaves 0.
ZEVO_API void VRLBLD(const void* text, int32_t* len, int32_t* pos) {
  *pos = 0;
  guarded([&] { *pos = zevo::dict::store_variable_label(static_cast<const char*>(text), *len, true); });
}

ZEVO_API void VRLBLC(const char* text, int32_t text_size, int32_t* len, int32_t* pos) {
  *pos = 0;
  // The text is never taken beyond its declared size: LEN 40 with a size of 12 stores 12
  // characters.
  const std::int32_t n = std::min(*len, std::max(text_size, 0));
  guarded([&] { *pos = zevo::dict::store_variable_label(text, n, false); });
}

ZEVO_API void VRLABN(int32_t* maxlen, void* buf, int32_t* len) { *len = fetch(buffer(buf, *maxlen)); }

ZEVO_API void VRLABG(int32_t* maxlen, char* buf, int32_t buf_size, int32_t* len) {
  *len = fetch(buffer(buf, std::min(*maxlen, buf_size)));
}

// The same fetch as VRLABG, but the caller is not told the length.
ZEVO_API void VARLAB(int32_t* maxlen, char* buf, int32_t buf_size) {
  fetch(buffer(buf, std::min(*maxlen, buf_size)));
}

ZEVO_API void VARLBN(int32_t* maxlen, void* buf) { fetch(buffer(buf, *maxlen)); }

// The set is handed on through CMNDIC, not through an argument: the callers in
// label_test_support.h clear VLSCNT first, then call VLBPDE to enter what was stored.
ZEVO_API void VLBPTL(int32_t* w, int32_t* total, int32_t* n, int32_t* units, const void* pairs,
                     uint8_t* newset) {
  guarded([&] {
    zevo::dict::store_pairs(Workspace(w), *total, *n, *units, static_cast<const unsigned char*>(pairs),
                            *newset != 0);
  });
}

ZEVO_API void VLBPDE(int32_t* w) {
  guarded([&] { zevo::dict::enter_set(Workspace(w)); });
}

ZEVO_API void VLBPVL(const int32_t* list, int32_t* n, int32_t* w) {
  // This test must come before the span is built, because a negative count would convert to a huge
  // size.
  if (*n <= 0) return;
  guarded([&] {
    zevo::dict::attach_set(Workspace(w), std::span<const std::int32_t>(list, static_cast<std::size_t>(*n)));
  });
}

ZEVO_API void VLBSRT(void* pairs, int32_t* n, int32_t* units) {
  zevo::dict::sort_pairs(static_cast<unsigned char*>(pairs), *n, *units);
}

// No buffer size is passed here, so N alone bounds the copy and LABEL must have room for N
// characters from START on.
ZEVO_API void VLBGNN(double* value, void* label, int32_t* start, int32_t* n, int32_t* len) {
  read_next(value, static_cast<char*>(label), -1, *start, *n, len);
}

ZEVO_API void VLBGNC(double* value, char* label, int32_t label_size, int32_t* start, int32_t* n, int32_t* len) {
  read_next(value, label, std::max(label_size, 0), *start, *n, len);
}

ZEVO_API int32_t VLBLNG(int32_t* n, int32_t* w) {
  std::int32_t longest = 0;
  guarded([&] { longest = zevo::dict::longest_value_label(Workspace(w), *n); });
  return longest;
}

ZEVO_API void VLBINT(int32_t* nslots, double* base, void* table, int32_t* width, int32_t* w) {
  guarded([&] {
    zevo::dict::label_whole_values(Workspace(w), *nslots, *base, static_cast<unsigned char*>(table), *width);
  });
}

ZEVO_API void VLBLST(int32_t* nvals, const double* values, void* table, int32_t* width, int32_t* w) {
  if (*nvals <= 0) return;
  guarded([&] {
    zevo::dict::label_listed_values(Workspace(w), std::span<const double>(values, static_cast<std::size_t>(*nvals)),
                                    static_cast<unsigned char*>(table), *width);
  });
}

ZEVO_API void SYSHSH(int32_t* hash, const void* data, int32_t* n, int32_t* size) {
  // The product is formed in 64 bits: 70000 items of 40000 bytes are 2.8e9, past the 32-bit range.
  // HASH is also an input, so a later block can continue from an earlier result.
  const std::int64_t bytes = static_cast<std::int64_t>(*n) * *size;
  *hash = zevo::dict::fold_hash(*hash, static_cast<const unsigned char*>(data), bytes);
}

}  // extern "C"
