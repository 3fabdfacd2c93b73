// Exported entry points of the dictionary (declared and documented in
// zevo/dictionary.h): pointers become views, the work is in
// dictionary_store.cc and variable_names.cc. A catastrophic report that
// returns (under a test hook) ends the operation here.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/dictionary/dictionary_counts.h"
#include "engine/dictionary/dictionary_images.h"
#include "engine/dictionary/dictionary_lists.h"
#include "engine/blocks/kernel_blocks.h"
#include "zevo/parsing.h"
#include "engine/dictionary/dictionary_store.h"
#include "engine/dictionary/variable_names.h"
#include "zevo/dictionary.h"
#include "zevo/notices.h"

using zevo::dict::guarded;
using zevo::dict::Name8;
using zevo::dict::Workspace;

namespace {

// The first eight characters of a text, blank-padded.
Name8 eight_of(const char* text, std::int32_t size) {
  Name8 name;
  name.fill(' ');
  // Copies at most eight characters over the blanks: "AB" of size 2 becomes AB and six blanks, and
  // a ten-character text is cut to its first eight. A null text or a size of zero or less leaves
  // the name all blank.
  if (text != nullptr && size > 0) std::memcpy(name.data(), text, static_cast<std::size_t>(std::min(size, 8)));
  return name;
}

}  // namespace

extern "C" {

ZEVO_API void DIINIT(void) { zevo::dict::initialise(); }

ZEVO_API void DICGNV(int32_t* w) {
  guarded([&] { zevo::dict::refresh_counts(Workspace(w)); });
}

ZEVO_API uint8_t QDIDGT(int32_t* n, int32_t* pos, int32_t* len, int32_t* w) {
  return zevo::dict::document_line(Workspace(w), *n, *pos, *len) ? 1 : 0;
}

ZEVO_API void DICGSV(int32_t* pos, int32_t* w) { *pos = zevo::dict::saved_position(Workspace(w)); }

ZEVO_API int32_t DICPOS(int32_t* n, int32_t* w) { return zevo::dict::entry_position(Workspace(w), *n); }

ZEVO_API void DICGET(int32_t* n, int32_t* w) {
  guarded([&] { zevo::dict::get_entry(Workspace(w), *n); });
}

ZEVO_API void DICSCH(int32_t* num, const char* name, int32_t name_size, int32_t* w) {
  *num = 0;
  const Name8 key = eight_of(name, name_size);
  // The assignment runs only if the search returns; an abandoned search leaves the 0 stored on
  // entry.
  guarded([&] { *num = zevo::dict::search_name(Workspace(w), key.data()); });
}

// No length comes with the name, so unless it is null the caller must supply eight readable bytes,
// already blank-padded.
ZEVO_API void DICSCN(int32_t* num, const void* name, int32_t* w) {
  DICSCH(num, static_cast<const char*>(name), 8, w);
}

ZEVO_API void DICSC4(int32_t* num, const char* name, int32_t name_size, int32_t* w) {
  *num = 0;
  const Name8 key = eight_of(name, name_size);
  guarded([&] { *num = zevo::dict::search_prefix(Workspace(w), key.data()); });
}

// new_dictionary answers true on failure (add_document_line turns the same answer into report
// 429), so fail is 1 when no dictionary could be made.
ZEVO_API void DICNEW(int32_t* w, uint8_t* fail) { *fail = zevo::dict::new_dictionary(Workspace(w)) ? 1 : 0; }

// Hands a nonzero result of put_entry back in err, where DICPUT makes a catastrophic report of it.
ZEVO_API void DICPT2(int32_t* n, int32_t* expected, int32_t* err, int32_t* w) {
  *err = 0;
  guarded([&] { *err = zevo::dict::put_entry(Workspace(w), *n, *expected); });
}

ZEVO_API void DICPUT(int32_t* n, int32_t* expected, int32_t* w) {
  guarded([&] {
    // There is no error argument to carry the result. If the report returns, fatal throws
    // Abandoned, guarded catches it and DICPUT returns normally.
    if (zevo::dict::put_entry(Workspace(w), *n, *expected) != 0) zevo::dict::fatal(403);
  });
}

ZEVO_API int32_t DICINS(int32_t* n, int32_t* k, int32_t* w) {
  // Preset so that an abandoned insertion still returns a nonzero number; insert_gap's own result
  // replaces it only when the call completes.
  int32_t result = 451;
  guarded([&] { result = zevo::dict::insert_gap(Workspace(w), *n, *k); });
  return result;
}

ZEVO_API void DICDEL(int32_t* fstdel, int32_t* lstdel, int32_t* w) {
  guarded([&] { zevo::dict::delete_entries(Workspace(w), *fstdel, *lstdel); });
}

ZEVO_API void DICTRU(int32_t* n, int32_t* w) {
  guarded([&] { zevo::dict::truncate(Workspace(w), *n); });
}

ZEVO_API void DICSAV(int32_t* pos, int32_t* w) {
  *pos = 0;
  guarded([&] { *pos = zevo::dict::save_image(Workspace(w)); });
}

ZEVO_API void DICRTV(int32_t* pos, int32_t* w) {
  guarded([&] { zevo::dict::restore_image(Workspace(w), *pos); });
}

ZEVO_API void DICRDI(int32_t* h, int32_t* w) {
  *h = 0;
  guarded([&] { *h = zevo::dict::new_sharing_header(Workspace(w)); });
}

ZEVO_API void DICTRL(int32_t* h1, int32_t* h2, int32_t* w) {
  guarded([&] { zevo::dict::share_extension(Workspace(w), *h1, *h2); });
}

ZEVO_API void DIFDEC(const int32_t* fw, int32_t* type, int32_t* width, int32_t* decimals) {
  const zevo::dict::FormatParts parts = zevo::dict::decode_format(*fw);
  *type = parts.type;
  *width = parts.width;
  *decimals = parts.decimals;
}

ZEVO_API int32_t DIVART(const int32_t* len, const char* name, int32_t name_size) {
  // Characters beyond the text read as blanks, which the check ignores.
  const std::int32_t n = std::clamp(*len, 0, std::max(name_size, 0));
  // Only characters within both lengths are copied: a len of 12 with a name_size of 5 gives five.
  // A length of zero or less gives an empty string, and name is then not read.
  std::string full(static_cast<std::size_t>(n), ' ');
  if (n > 0) std::memcpy(full.data(), name, static_cast<std::size_t>(n));
  return zevo::dict::name_class(full);
}

ZEVO_API void SVNAME(const char* root, int32_t root_size, const int32_t* rootlen, const int32_t* n1,
                     const int32_t* n2, char* name, int32_t name_size, int32_t* flag) {
  // The shorter of the two lengths counts, held to 0 to 8: a rootlen of 10 with a root_size of 6
  // uses six characters.
  const std::int32_t r = std::clamp(std::min(*rootlen, root_size), 0, 8);
  const zevo::dict::FormedName formed = zevo::dict::form_name(std::string_view(root, static_cast<std::size_t>(r)), *n1, *n2);
  // At most eight characters are stored; a longer buffer keeps its old contents from the ninth on.
  // The flag is set even when there is no buffer for the name.
  if (name != nullptr && name_size > 0) std::memcpy(name, formed.name.data(), static_cast<std::size_t>(std::min(name_size, 8)));
  *flag = formed.flag;
}

ZEVO_API void NVNAME(const void* root, const int32_t* rootlen, const int32_t* n1, const int32_t* n2,
                     void* name, uint8_t* fail) {
  // Unlike SVNAME, a root length outside 0 to 8 is refused and not clamped: the caller gets a
  // blank name and fail 1. In either case name must have room for eight bytes.
  if (*rootlen < 0 || *rootlen > 8) {
    std::memset(name, ' ', 8);
    *fail = 1;
    return;
  }
  const zevo::dict::PlainName formed = zevo::dict::form_plain_name(
      std::string_view(static_cast<const char*>(root), static_cast<std::size_t>(*rootlen)), *n1, *n2);
  std::memcpy(name, formed.name.data(), 8);
  *fail = formed.fail ? 1 : 0;
}

ZEVO_API void SVAUNM(int32_t* n, void* names, int32_t* ndict, const int32_t* dicts, int32_t* nother,
                     const void* others, int32_t* w, uint8_t* number1, int32_t* err) {
  if (*n <= 0) return;
  const auto count = static_cast<std::size_t>(*n);
  // The caller's names are packed eight bytes each without separators. unique_names works on this
  // copy, which is written back after guarded, so also when the operation was abandoned.
  std::vector<Name8> list(count);
  std::memcpy(list.data(), names, 8 * count);
  std::vector<Name8> other_list(static_cast<std::size_t>(std::max(*nother, 0)));
  if (!other_list.empty()) std::memcpy(other_list.data(), others, 8 * other_list.size());
  // A null dicts gives an empty list whatever ndict says, and a negative ndict counts as zero.
  std::span<const std::int32_t> dict_list(dicts, dicts == nullptr ? 0 : static_cast<std::size_t>(std::max(*ndict, 0)));
  *err = 0;
  guarded([&] { *err = zevo::dict::unique_names(Workspace(w), list, dict_list, other_list, *number1 != 0); });
  std::memcpy(names, list.data(), 8 * count);
}

ZEVO_API void DIFMTC(const int32_t* fw, char* text, int32_t text_size, const int32_t* pos, int32_t* len) {
  *len = 0;
  // pos counts from 1, and the text may use everything from there to the end: with a text_size of
  // 20 and a pos of 15, six characters. A position outside the buffer leaves it untouched with len
  // 0.
  if (*pos < 1 || *pos > text_size) return;
  *len = zevo::dict::format_text(*fw, std::span<char>(text + (*pos - 1), static_cast<std::size_t>(text_size - *pos + 1)));
}

ZEVO_API void DICDSV(int32_t* pos, int32_t* len, int32_t* w) {
  guarded([&] { zevo::dict::add_document_line(Workspace(w), *pos, *len); });
}

ZEVO_API void DICDRM(int32_t* w, uint8_t* report) {
  // A nonzero report asks for a notice when there is no dictionary or it has no document lines;
  // otherwise those cases pass silently.
  guarded([&] { zevo::dict::drop_document_lines(Workspace(w), *report != 0); });
}

ZEVO_API void VLBGDE(int32_t* w) {
  guarded([&] { zevo::dict::load_value_label_set(Workspace(w)); });
}

ZEVO_API void DIVNML(int32_t* n, const int32_t* vars, void* names, int32_t* w) {
  if (*n <= 0) return;
  const auto count = static_cast<std::size_t>(*n);
  guarded([&] {
    // names must have room for eight characters per listed variable, since the names are stored
    // side by side.
    zevo::dict::names_of(Workspace(w), std::span<const std::int32_t>(vars, count),
                         std::span<char>(static_cast<char*>(names), 8 * count));
  });
}

ZEVO_API void DICRDA(int32_t* n, const int32_t* vec, int32_t* expected, int32_t* target, int32_t* err,
                     int32_t* w) {
  *err = 0;
  // An empty list leaves the target as it is and err at 0.
  if (*n <= 0) return;
  guarded([&] {
    *err = zevo::dict::append_copies(Workspace(w), std::span<const std::int32_t>(vec, static_cast<std::size_t>(*n)),
                                     *expected, *target);
  });
}

ZEVO_API void DICRDC(int32_t* h2, int32_t* w) {
  // combine takes the handle by reference and sets it to 0 at its end, so the caller's h2 no
  // longer names a list afterwards.
  guarded([&] { zevo::dict::combine(Workspace(w), *h2); });
}

ZEVO_API void DICSC2(int32_t* dict, const char* root, int32_t root_size, int32_t* high, int32_t* low,
                     int32_t* numpos, int32_t* digits, int32_t* num, int32_t* w) {
  *num = 0;
  guarded([&] {
    *num = zevo::dict::search_numbered(Workspace(w), *dict, root, root_size, *high, *low, *numpos, *digits);
  });
}

ZEVO_API void NVLIST(int32_t* w, int32_t* n, int32_t* vars, int32_t* nkeep, int32_t* out, int32_t* msgno) {
  *nkeep = 0;
  // vars and out are cell numbers in the workspace, not addresses; the lists they name are n cells
  // long.
  guarded([&] { *nkeep = zevo::dict::keep_numeric(Workspace(w), *n, *vars, *out, *msgno); });
}

ZEVO_API void DICSND(int32_t* w) {
  // The rest of the request is consumed; the stream itself is not needed.
  std::int32_t stream = 0;
  std::uint8_t list_mode = 1, fail = 0;
  SSTACK(w, &stream, &list_mode, &fail);
  if (stream != 0) SSDELS(w, &stream);
  for (std::int32_t k = 1; k <= 4; ++k) {
    // Set afresh on each pass because kind is changed to 2 below and the addresses of all three
    // are handed to DICRPT.
    std::int32_t kind = 1, none = 0, first = 1;
    DICRPT(w, &kind, &k, &none, &none, &none);
    std::int32_t count = zevo::dict::dictionary_entries(w, k);
    // Dictionary k is counted in slot k - 1. The second DICRPT call, over entries 1 to count, is
    // made only when there are entries.
    CMNSYS.DICN1[k - 1] = count;
    kind = 2;
    if (count > 0) DICRPT(w, &kind, &k, &first, &count, &none);
  }
  // Brings the counts in CMNDIC back in line with the active handle once the four dictionaries
  // have been gone through.
  guarded([&] { zevo::dict::refresh_counts(Workspace(w)); });
}

}  // extern "C"
