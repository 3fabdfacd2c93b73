// XSAVE at run time (see xsave_output.h): the record built from the case,
// written as one record of 8-byte cells, counted per file and reported after
// the procedure.
#include "engine/casepass/xsave_output.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/blocks/casepass_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/casepass/pass_areas.h"
#include "engine/casepass/run_time_messages.h"
#include "engine/dictionary/system_file_writer.h"
#include "engine/files/file_handles.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace.h"
#include "zevo/errors.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/output.h"
#include "zevo/session.h"

namespace zevo::casepass {
namespace {

constexpr std::int32_t kCell = 8;

ProjectionEntry entry(const std::int32_t* map, std::int32_t k) {
  ProjectionEntry e;
  std::memcpy(&e, map + 3 * static_cast<std::int64_t>(k), sizeof e);
  return e;
}

// Every entry moves cells of the case (CASE_SLOTS) into the record (LENGTH).
bool map_fits(const XsaveOperands& op, std::int32_t case_slots) {
  std::int64_t pos = 1;
  for (std::int32_t k = 0; k < op.entries; ++k) {
    const ProjectionEntry e = entry(op.map, k);
    if (e.count < 0 || e.gap < 0) return false;
    if (e.count > 0 && (e.target < 1 || std::int64_t{e.target} + e.count - 1 > op.length ||
                        pos + e.count - 1 > case_slots))
      return false;
    pos += std::int64_t{e.count} + e.gap;
  }
  return true;
}

}  // namespace

void project_case(const std::byte* dense, std::byte* scattered, std::int32_t n, const std::int32_t* map) {
  std::int64_t pos = 1;
  for (std::int32_t k = 0; k < n; ++k) {
    const ProjectionEntry e = entry(map, k);
    if (e.count > 0)
      std::memmove(scattered + (std::int64_t{e.target} - 1) * kCell, dense + (pos - 1) * kCell,
                   static_cast<std::size_t>(e.count) * kCell);
    pos += std::int64_t{e.count} + e.gap;
  }
}

void write_xsave_record(const XsaveOperands& op, const std::byte* case_vector, std::int32_t case_slots,
                        std::int32_t* w) {
  if (!CMNOBV.XSVON) return;
  const bool numbered = op.file_number >= 1 && op.file_number <= blocks::kXsaveFiles;
  const memory::Workspace ws(w);
  const std::byte* record = case_vector;
  bool sound = numbered && op.length >= 0 && op.entries >= 0;
  if (sound && op.whole == 1) {
    sound = op.length <= case_slots;
  } else if (sound) {
    // The record area's 8-byte cells, as 32-bit cells of the workspace.
    sound = ws.holds(2 * (std::int64_t{op.area_position} - 1) + 1, 2 * std::int64_t{op.length}) &&
            map_fits(op, case_slots);
  }
  if (!sound) {
    run_time_error(kDamagedProgram);
    return;
  }
  if (op.whole != 1) {
    std::byte* area = reinterpret_cast<std::byte*>(w) + (std::int64_t{op.area_position} - 1) * kCell;
    project_case(case_vector, area, op.entries, op.map);
    record = area;
  }
  std::int32_t handle = op.handle, count = op.length, size = kCell;
  std::uint8_t flag = op.write_flag != 0 ? 1 : 0;
  // A failed write gives the pass up as a failed work-file write does: the
  // command fails by the write's number, the file goes (the file of its
  // name stays as it was) and the working state goes back to the last
  // completed pass.
  if (std::int32_t status = FBWRTR(&handle, record, &count, &size, &flag); status != 0) {
    kernel::report_file_error(handle, status, -4);
    RESTRT(w);
  }
  ++CMNXSV.NCASES[op.file_number - 1];
}

void report_xsave_files(bool whole) {
  const std::int32_t files = std::min(CMNXSV.NXSAVE, blocks::kXsaveFiles);
  if (files <= 0) return;
  if (!whole) {
    // No pass wrote the files: each goes, the file of its name as it was.
    for (std::int32_t k = 0; k < files; ++k) {
      files::discard_written_file(CMNXSV.HANDLE[k]);
      CMNXSV.NCASES[k] = 0;
    }
    CMNXSV.NXSAVE = 0;
    return;
  }
  const std::int32_t unit = 3, one = 1, two = 2;
  DSPLCK(&unit, &two);
  constexpr std::string_view kProcessed = "XSAVE commands were processed";
  constexpr std::string_view kWritten = "cases were written to ";
  constexpr std::int32_t kLine = 80;
  std::array<char, kLine> line;
  {
    line.fill(' ');
    std::int32_t size = kLine, at = 1, len = 0;
    ENCODL(&files, line.data(), &size, &at, &len);
    std::memcpy(line.data() + len + 1, kProcessed.data(), kProcessed.size());
    const auto n = static_cast<std::int32_t>(len + 1 + kProcessed.size());
    DSPLST(&unit, &two, line.data(), kLine, &n);
  }
  for (std::int32_t k = 0; k < files; ++k) {
    std::int32_t handle = CMNXSV.HANDLE[k], cases = CMNXSV.NCASES[k];
    if (handle >= 1 && handle <= 999) dict::write_case_count(handle, cases);
    DSPLCK(&unit, &one);
    line.fill(' ');
    std::int32_t size = kLine, at = 1, len = 0;
    ENCDLC(&cases, line.data(), &size, &at, &len);
    std::int32_t n = len + 1;
    std::memcpy(line.data() + n, kWritten.data(), kWritten.size());
    n += static_cast<std::int32_t>(kWritten.size());
    if (handle >= 1 && handle <= 999) {
      std::array<char, 8> name;
      FINFO2(&handle, name.data());
      const std::int32_t pos = 1, chars = static_cast<std::int32_t>(sizeof CMNIO.FNAME), from = n + 1,
                         width = kLine - n;
      std::int32_t fitted = 0;
      FILFMT(CMNIO.FNAME, &pos, &chars, line.data(), kLine, &from, &width, &fitted);
      n += fitted;
    }
    DSPLST(&unit, &one, line.data(), kLine, &n);
    CMNXSV.NCASES[k] = 0;
  }
  CMNXSV.NXSAVE = 0;
}

}  // namespace zevo::casepass
