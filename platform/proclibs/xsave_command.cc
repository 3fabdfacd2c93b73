// The XSAVE half of the file library's test stand-in routine SAVE (which
// SAVE OUTFILE reaches too, file_procedures.cc). XSAVE OUTFILE=
// 'f' [/KEEP=names] is compiled into one XSAV operation of the current
// section: the file is defined here and opened for writing only once the
// command has compiled, so that a failed XSAVE leaves an existing file as it
// was. The file gets the header and dictionary of what XSAV writes (the
// kept variables, in KEEP's order) with SVDICR; the end of the procedure
// puts the case count into the header with SVNCAS.
#include <stdint.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/command_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "zevo/dictionary.h"
#include "zevo/errors.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/parsing.h"
#include "zevo/system_files.h"
#include "zevo/transform.h"
#include "zevo/workspace.h"
#include "platform/proclibs/xsave_command.h"

namespace {

constexpr int32_t kEquals = 3, kSlash = 11;
constexpr int32_t kXsavOpcode = 135, kFixedCells = 9;
constexpr int32_t kSystemFileExtension = 9, kBinaryKind = 2, kWrite = 2;

void next(int32_t* w) {
  uint8_t list = 0;
  SSNXT2(&list, w);
}

bool keyword(const char* word) {
  return CMNSYM.TYPE == zevo::blocks::kName && CMNSYM.LENGTH >= 3 &&
         std::strncmp(CMASYM.TEXT, word, static_cast<std::size_t>(std::min<int32_t>(CMNSYM.LENGTH, 8))) == 0;
}

void fail(int32_t number, int32_t* w) {
  int32_t kind = 3, level = 3;
  TREROR(&number, &kind, &level);
  SSKIPC(w);
}

struct Kept {
  int32_t slot, cells, target;
};

// KEEP's names, each a variable of the active file, in the order given.
bool read_keep(int32_t* w, std::vector<Kept>& kept) {
  int32_t target = 1;
  next(w);
  if (CMNSYM.CODE == kEquals) next(w);
  while (CMNSYM.TYPE == zevo::blocks::kName) {
    int32_t n = 0;
    DICSCH(&n, CMASYM.TEXT, std::min<int32_t>(CMNSYM.LENGTH, 8), w);
    if (n == 0) {
      fail(701, w);
      return false;
    }
    const int32_t cells = CMNDIC.WIDTH > 0 ? (CMNDIC.WIDTH + 7) / 8 : 1;
    if (std::none_of(kept.begin(), kept.end(), [&](const Kept& k) { return k.slot == n; })) {
      kept.push_back({n, cells, target});
      target += cells;
    }
    next(w);
  }
  // KEEP names at least one variable.
  if (kept.empty()) {
    fail(706, w);
    return false;
  }
  return true;
}

// The header and dictionary records of the cases XSAV writes: the active
// dictionary, or for KEEP a list of copies of the kept entries (sharing its
// labels and missing values) in KEEP's order, with the weight's position
// among them.
void write_dictionary(int32_t* w, int32_t handle, bool keep, std::vector<Kept> kept) {
  uint8_t compress = 0, nodocs = 0, varsets = 1, daterec = 1;
  int32_t rc = 0;
  if (!keep) {
    SVDICR(&handle, &compress, &nodocs, &varsets, &daterec, &rc, w);
  } else {
    const int32_t active = CMNDIC.HANDLE, weight = CMNGLB.WGTVAR;
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.target < b.target; });
    std::vector<int32_t> entries;
    int32_t kept_weight = 0;
    for (const Kept& k : kept) {
      if (k.slot == weight) kept_weight = k.target;
      for (int32_t c = 0; c < k.cells; ++c) entries.push_back(k.slot + c);
    }
    int32_t list = 0;
    DICRDI(&list, w);
    if (list == 0) {
      rc = 18;
    } else {
      int32_t n = static_cast<int32_t>(entries.size()), expected = n, err = 0;
      DICRDA(&n, entries.data(), &expected, &list, &err, w);
      if (err != 0) rc = 18;
      CMNDIC.HANDLE = list;
      DICGNV(w);
      CMNGLB.WGTVAR = kept_weight;
      if (rc == 0) SVDICR(&handle, &compress, &nodocs, &varsets, &daterec, &rc, w);
      CMNGLB.WGTVAR = weight;
      int32_t none = 0;
      DICTRU(&none, w);
      CMNDIC.HANDLE = active;
      DICGNV(w);
    }
  }
  if (rc != 0) {
    int32_t kind = 2, level = 2;
    ERROR(&rc, &kind, &level);
  }
}

}  // namespace

void compile_xsave(int32_t* w) {
  // Cases need a dictionary: none while a new file's definition is open.
  if (CMNDIC.HANDLE == 0) return fail(100, w);
  next(w);
  if (!keyword("OUTFILE")) return fail(5257, w);
  next(w);
  if (CMNSYM.CODE == kEquals) next(w);
  int32_t handle = 0, access = kWrite, allowopen = 0, ext = kSystemFileExtension, rc = 0;
  FILREF(&handle, &access, &allowopen, &ext, &rc);
  if (rc != 0) return fail(rc, w);
  next(w);
  std::vector<Kept> kept;
  bool keep = false;
  while (CMNSYM.CODE == kSlash) {
    next(w);
    if (!keyword("KEEP")) return fail(5257, w);
    keep = true;
    if (!read_keep(w, kept)) return;
  }
  if (CMNSYM.TYPE != zevo::blocks::kEndOfCommand) return fail(5257, w);
  if (CMNXSV.NXSAVE >= zevo::blocks::kXsaveFiles) return fail(4000, w);

  DICGNV(w);
  const int32_t slots = CMNDIC.NENTRY;
  int32_t length = slots, area = 0;
  // The map walks the case in slot order; the targets give KEEP's order.
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.slot < b.slot; });
  std::vector<int32_t> map;
  if (keep) {
    length = 0;
    int32_t pos = 1;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const int32_t next_slot = i + 1 < kept.size() ? kept[i + 1].slot : slots + 1;
      const int32_t skipped = kept[i].slot - pos;
      if (skipped > 0) map.insert(map.end(), {1, 0, skipped});
      map.insert(map.end(), {kept[i].target, kept[i].cells, next_slot - kept[i].slot - kept[i].cells});
      pos = next_slot;
      length += kept[i].cells;
    }
    if (length > 0) {
      int32_t unit = 8, count = length;
      if (QNOMEM(&area, &unit, &count, &unit, w) != 0) return fail(4000, w);
    }
  }
  const int32_t number = CMNXSV.NXSAVE + 1;
  CMNTLC.NXTOPC = kXsavOpcode;
  CMNTLC.NXTOPR[0] = kFixedCells + static_cast<int32_t>(map.size());
  TRGENO(w);
  if (CMNTLC.LSTPOS == 0) return;
  const int32_t cells[] = {handle, number, 0, keep ? 0 : 1, length, area, static_cast<int32_t>(map.size() / 3)};
  std::memcpy(w + CMNTLC.LSTPOS + 1, cells, sizeof cells);
  if (!map.empty()) std::memcpy(w + CMNTLC.LSTPOS + 8, map.data(), map.size() * 4);

  // The file is emptied only now that the command stands.
  std::memset(reinterpret_cast<char*>(&CMNIO) + 4, 0, static_cast<std::size_t>(CMNIO.NWORDS) * 4);
  CMNIO.KIND = kBinaryKind;
  CMNIO.LRECL = 8;
  int32_t mode = kWrite;
  FIOPEN(&handle, &mode);
  write_dictionary(w, handle, keep, kept);
  CMNXSV.NXSAVE = number;
  CMNXSV.HANDLE[number - 1] = handle;
  CMNXSV.NCASES[number - 1] = 0;
  CMNXSV.RECPOS[number - 1] = area;
  CMNXSV.RECLEN[number - 1] = area != 0 ? length : 0;
}
