// The merge table fillers (see merge_tables.h). The merge area that holds
// each file's saved key and record buffer is the tail of the scratch area:
// CMNOBV.MRGTOP is its running counter, advanced here.
#include "engine/casepass/merge_tables.h"

#include <algorithm>
#include <cstring>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "zevo/errors.h"

namespace zevo::casepass {
namespace {

void report_no_room() {
  std::int32_t number = kTablesDoNotFit, kind = 1, level = 3;
  ERROR(&number, &kind, &level);
}

// Appends LENGTH cells of SRC from POSITION at DST's next free position;
// returns the position they take (0 for an empty list).
std::int32_t append(const std::int32_t* src, std::int32_t position, std::int32_t length, std::int32_t* dst,
                    std::int32_t& next) {
  if (length <= 0) return 0;
  std::memcpy(dst + next - 1, src + position - 1, static_cast<std::size_t>(length) * 4);
  const std::int32_t at = next;
  next += length;
  return at;
}

std::int32_t list_cells(std::int32_t n, bool keyed) {
  std::int32_t cells = keyed ? CMNMFB.NBY : 0;
  for (std::int32_t i = 0; i < n; ++i) {
    cells += std::max(CMNMFB.PRJLEN[i], 0) + std::max(CMNMFB.REDLEN[i], 0);
    if (CMNMFB.PCCELL[i] != 0) cells += std::max(CMNMFB.PCMLEN[i], 0);
  }
  return cells;
}

}  // namespace

bool fill_keyed_tables(const std::int32_t* src, std::int32_t room, std::int32_t n, std::int32_t* head,
                       std::int32_t* recs, std::int32_t* dst, std::int32_t update_position,
                       std::int32_t update_length) {
  using namespace keyed;
  n = std::clamp(n, 0, blocks::kMergeFiles);
  const std::int32_t nby = CMNMFB.NBY;
  if (list_cells(n, true) + std::max(update_length, 0) > room) {
    report_no_room();
    return false;
  }
  head[kFirst] = CMNMFL.FIRST;
  head[kLast] = CMNMFL.LAST;
  head[kKeys] = nby;
  head[kFirstCall] = 1;
  head[kCarriedFirst] = 1;
  std::int32_t next = 1;
  head[kKeyTypes] = append(src, CMNMFB.KEYPOS, nby, dst, next);
  if (head[kKeyTypes] == 0) head[kKeyTypes] = 1;
  // A long string key takes all its cells, so that keys compare over their
  // whole width.
  std::int32_t key_size = 0;
  for (std::int32_t k = 0; k < nby; ++k) key_size += key_cells(dst[k]);
  std::int32_t area = CMNOBV.MRGTOP;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t* r = recs + i * kCells;
    std::fill(r, r + kCells, 0);
    const bool earlier = CMNMFB.PCCELL[i] != 0;
    if (earlier) r[kPcMap] = append(src, CMNMFB.PCMPOS[i], CMNMFB.PCMLEN[i], dst, next);
    r[kPcPairs] = earlier ? CMNMFB.PCMLEN[i] / 2 : CMNMFB.PCMLEN[i];
    r[kSavedKey] = area + 1;
    area += key_size;
    r[kBuffer] = area + 1;
    area += std::max(CMNMFB.BUFCEL[i], key_size);
    r[kProjection] = append(src, CMNMFB.PRJPOS[i], CMNMFB.PRJLEN[i], dst, next);
    r[kProjectionEntries] = CMNMFB.PRJLEN[i] / 3;
    r[kInVariable] = CMNMFL.INVAR[i];
    r[kReadMap] = append(src, CMNMFB.REDPOS[i], CMNMFB.REDLEN[i], dst, next);
    r[kReadEntries] = CMNMFB.REDLEN[i] / 3;
    r[kHandle] = CMNMFL.HANDLE[i];
    r[kPcCells] = CMNMFB.PCCELL[i];
    r[kPartial] = CMNMFL.PARTL[i] ? 1 : 0;
    r[kState] = 1;
    r[kKind] = CMNMFL.TABLE[i] ? 1 : CMNMFL.NFILES > 1 ? 2 : 3;
    r[kCasesLeft] = CMNMFL.NCASES[i];
  }
  if (update_length > 0) {
    head[kLast] = append(src, update_position, update_length, dst, next);
    head[kFirst] = -update_length;
  }
  CMNOBV.MRGTOP = area;
  return true;
}

bool fill_unkeyed_tables(const std::int32_t* src, std::int32_t n, std::int32_t* head, std::int32_t* recs,
                         std::int32_t room, std::int32_t* dst, std::int32_t mode) {
  using namespace unkeyed;
  n = std::clamp(n, 0, blocks::kMergeFiles);
  if (list_cells(n, false) > room) {
    report_no_room();
    return false;
  }
  head[kMode] = mode == 1 ? 1 : 0;
  head[kFirstFree] = CMNOBV.MRGTOP + 1;
  head[kFirstCall] = 1;
  std::int32_t next = 1;
  for (std::int32_t k = 0; k < n; ++k) {
    // MATCH mode takes the files from the last to the first, so that the
    // first file's values are the ones left for a variable several carry.
    const std::int32_t i = head[kMode] == 1 ? k : n - 1 - k;
    std::int32_t* r = recs + k * kCells;
    std::fill(r, r + kCells, 0);
    r[kInVariable] = CMNMFL.INVAR[i];
    r[kState] = CMNMFL.NCASES[i] != 0 ? 1 : 0;
    r[kCasesLeft] = CMNMFL.NCASES[i];
    r[kHandle] = CMNMFL.HANDLE[i];
    r[kReadEntries] = CMNMFB.REDLEN[i] / 3;
    r[kReadMap] = append(src, CMNMFB.REDPOS[i], CMNMFB.REDLEN[i], dst, next);
    r[kPartial] = CMNMFL.PARTL[i] ? 1 : 0;
    if (CMNMFB.PCCELL[i] != 0) {
      r[kPcRecord] = CMNMFB.PCCELL[i];
      r[kPcFlag] = 1;
      r[kPcFields] = append(src, CMNMFB.PCMPOS[i], CMNMFB.PCMLEN[i], dst, next);
    }
    r[kProjection] = append(src, CMNMFB.PRJPOS[i], CMNMFB.PRJLEN[i], dst, next);
    r[kProjectionEntries] = CMNMFB.PRJLEN[i] / 3;
  }
  return true;
}

}  // namespace zevo::casepass
