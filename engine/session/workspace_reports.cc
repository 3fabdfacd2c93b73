// The workspace reports SHOMEM and MAPMEM; see workspace_reports.h.
#include "engine/session/workspace_reports.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/locale_block.h"
#include "engine/casepass/output_conversion.h"
#include "engine/kernel/listing_display.h"
#include "engine/memory/workspace_memory.h"
#include "engine/output/integer_encoders.h"

namespace zevo::session {
namespace {

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// The left-justified grouped integer of the integer encoder.
std::string grouped(std::int64_t value) {
  const auto clamped = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
  return std::string(output::GroupedInteger(clamped).view());
}

// A count in the COMMA format, width 10, no decimals (DOT when the decimal
// point is a comma, so that the grouping follows the locale).
std::string comma_field(std::int64_t value) {
  const bool comma_point = (CMNLOC.DECPT & 0xFF) == ',';
  const auto type = static_cast<std::int32_t>(comma_point ? blocks::FormatCode::DOT : blocks::FormatCode::COMMA);
  std::string field(10, ' ');
  casepass::convert_output(static_cast<double>(value), type, 0, field, casepass::current_writer_settings());
  return field;
}

}  // namespace

void show_workspace(memory::Workspace w) {
  const memory::Allocation probe = memory::allocate(w, 4, -1, 4);
  if (probe.cells > 0) memory::release_cells(w, probe.first, probe.cells);
  kernel::page_check(3, 3);
  kernel::display_line(3, 2, "There are " + grouped(4LL * w.free_cells()) + " bytes of memory available.");
  kernel::display_line(3, 1, "The largest contiguous area has " + grouped(4LL * probe.got) + " bytes.");
}

void map_workspace(memory::Workspace w) {
  // Walk the list once, checked, so the tables below can trust it.
  const std::optional<std::vector<std::int64_t>> list = memory::free_block_list(w);
  if (!list) return;
  const std::vector<std::int64_t>& free_blocks = *list;
  const auto count = static_cast<std::int32_t>(std::min<std::size_t>(free_blocks.size(), kInt32Max - 5));

  constexpr std::string_view kUnitsHeading = "  ------In Units of Bytes-------   ------In Units of Words------- ";
  constexpr std::string_view kColumnsHeading = "  Quantity      First       Last   Quantity      First       Last ";
  auto number = [](std::int64_t value) { return comma_field(value) + " "; };
  auto start_table = [&](std::string_view title) {
    if (kernel::lines_remaining(1) < count + 5) {
      kernel::page_check(1, -1);
    } else {
      kernel::page_check(1, 2);
      kernel::display_line(1, 2, "");
    }
    kernel::page_check(1, 3);
    kernel::display_line(1, 1, title);
    kernel::display_line(1, 1, kUnitsHeading);
    kernel::display_line(1, 1, kColumnsHeading);
  };
  // A stretch of cells shown in bytes, then in cells (words).
  auto stretch_line = [&](std::int64_t first, std::int64_t last) {
    kernel::page_check(1, 1);
    kernel::display_line(1, 1, number(4 * (last - first + 1)) + number((first - 1) * 4 + 1) +
                                 number(4 * last) + number(last - first + 1) + number(first) + number(last));
    return last - first + 1;
  };
  auto total_line = [&](std::int64_t cells, std::string_view label, std::string_view gap) {
    kernel::display_line(1, 1, number(4 * cells) + std::string(label) + std::string(gap) + number(cells) + std::string(label));
  };

  start_table(std::string(19, ' ') + "Workspace Currently Allocated");
  std::int64_t allocated = 0;
  std::int64_t top = w.last_usable();
  for (std::int64_t block : free_blocks) {
    const std::int64_t end = block + w.cell(block) - 1;
    if (end != top) allocated += stretch_line(end + 1, top);
    top = block - 1;
  }
  if (top >= w.first_usable()) allocated += stretch_line(w.first_usable(), top);
  total_line(allocated, "Total", std::string(17, ' '));

  start_table(std::string(21, ' ') + "Workspace Currently Free");
  std::int64_t free = 0;
  for (std::int64_t block : free_blocks) free += stretch_line(block, block + w.cell(block) - 1);
  total_line(free, "Total", std::string(17, ' '));
  // The header's own count: equal to the total above when the list is sound.
  total_line(w.free_cells(), "Theoretical Total", std::string(5, ' '));
  kernel::page_check(1, 2);
  kernel::display_line(1, 2, "");
}

}  // namespace zevo::session
