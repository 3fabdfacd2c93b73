// The dictionary's lists beside its entries: document lines, the current
// value-label set, the names of listed entries, and copying entries between
// variable lists that share one extension (DICRDA, DICRDC). Rendering a
// FormatWord as text is here too.
#include "engine/dictionary/dictionary_lists.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/text_utilities.h"
#include "engine/dictionary/dictionary_store.h"
#include "engine/dictionary/name_index.h"
#include "engine/dictionary/variable_names.h"
#include "engine/kernel/error_report.h"
#include "engine/memory/workspace_memory.h"
#include "zevo/message_lines.h"
#include "zevo/output.h"

namespace zevo::dict {

std::int32_t format_text(std::int32_t word, std::span<char> text) {
  const FormatParts f = decode_format(word);
  // The type indexes the format tables from 1, so it must lie within both the number of formats in
  // use and the size of the arrays.
  if (f.type < 1 || f.type > CMNTFR.NFMT || f.type > blocks::kFormatCodes) return 0;
  const std::int32_t l = std::clamp(CMNTFR.NAMLEN[f.type - 1], 0, 8);
  std::string out(CMATFR.NAME[f.type - 1], static_cast<std::size_t>(l));
  out += std::to_string(f.width);
  // Decimals appear only when they are not zero: a format named F with width 8 gives F8, and with
  // 2 decimals F8.2.
  if (f.decimals != 0) {
    out += '.';
    out += std::to_string(f.decimals);
  }
  // The text is stored whole or not at all; a result of 0 means that nothing was written.
  if (out.size() > text.size()) return 0;
  std::copy(out.begin(), out.end(), text.begin());
  return static_cast<std::int32_t>(out.size());
}

void add_document_line(Workspace w, std::int32_t pos, std::int32_t len) {
  if (CMNDIC.HANDLE == 0 && new_dictionary(w)) fatal(429);
  load_active_block(w, 428);
  // The upper limit keeps twice the new line count within 32 bits.
  if (CMNICB.NDOCS < 0 || CMNICB.NDOCS >= INT32_MAX / 2 - 1 ||
      (CMNICB.NDOCS > 0 && !w.holds(CMNICB.DOCTAB, 2 * static_cast<std::int64_t>(CMNICB.NDOCS))))
    fatal(428);
  const std::int32_t lines = CMNICB.NDOCS + 1;
  // The table has no spare room, so each line takes a new one that is two cells larger. It is
  // allocated before the old one is released, so a shortage leaves the old table in place.
  const std::int32_t table = memory::allocate_exactly(w, 4, 2 * lines, 4);
  if (table == 0) fatal(429);
  for (std::int32_t i = 0; i < 2 * CMNICB.NDOCS; ++i) w.set_cell(table + i, w.cell(CMNICB.DOCTAB + i));
  if (CMNICB.DOCTAB != 0) memory::release(w, CMNICB.DOCTAB, 4, 4, 2 * CMNICB.NDOCS);
  // Each line is a pair of position and length; the third line goes to cells table + 4 and table +
  // 5.
  w.set_cell(table + 2 * lines - 2, pos);
  w.set_cell(table + 2 * lines - 1, len);
  CMNICB.DOCTAB = table;
  CMNICB.NDOCS = lines;
  // The saved image lacks this line, so it must not be returned by the next save. The change
  // reaches the workspace only through store_active_block.
  CMNICB.SAVPOS = 0;
  store_active_block(w);
  CMNDIC.CHGFLG = 1;
}

void drop_document_lines(Workspace w, bool report) {
  if (CMNDIC.HANDLE == 0) {
    if (report) kernel::report_error(438, 1, 2);
    return;
  }
  load_active_block(w, 428);
  if (CMNICB.NDOCS <= 0) {
    if (report) kernel::report_error(3475, 1, 2);
    return;
  }
  // The table goes back to the workspace; the texts stay on the file.
  if (w.holds(CMNICB.DOCTAB, 2 * static_cast<std::int64_t>(CMNICB.NDOCS)))
    memory::release(w, CMNICB.DOCTAB, 4, 4, 2 * CMNICB.NDOCS);
  CMNICB.DOCTAB = 0;
  CMNICB.NDOCS = 0;
  CMNICB.SAVPOS = 0;
  store_active_block(w);
  CMNDIC.CHGFLG = 1;
}

void load_value_label_set(Workspace w) {
  if (!load_active_block(w, 413)) fatal(413);
  const std::int32_t set = CMNDIC.VLSNUM;
  if (set < 0 || set > CMNICB.VLUSED) fatal(414);
  // Set 0 stands for no labels and clears the three results.
  if (set == 0) {
    CMNDIC.VLSPOS = CMNDIC.VLSCNT = CMNDIC.VLSHSH = 0;
    return;
  }
  // The directory holds three cells per set, counted from 1: set 4 starts at VLDIR + 9.
  const std::int64_t at = CMNICB.VLDIR + 3 * (static_cast<std::int64_t>(set) - 1);
  if (!w.holds(at, 3)) fatal(413);
  CMNDIC.VLSPOS = w.cell(at);
  CMNDIC.VLSCNT = w.cell(at + 1);
  CMNDIC.VLSHSH = w.cell(at + 2);
}

void names_of(Workspace w, std::span<const std::int32_t> vars, std::span<char> names) {
  if (vars.empty()) return;
  const std::int32_t h = CMNDIC.HANDLE;
  if (h == 0 || !w.holds(h, kHeaderCells)) fatal(426);
  const std::int32_t entries = w.cell(h + 3);
  CMNDIC.NENTRY = entries;
  for (std::size_t i = 0; i < vars.size(); ++i) {
    const std::int32_t n = vars[i];
    // A bad number stops the whole operation; names stored before it stay in the caller's buffer.
    if (n < 1 || n > entries) fatal(427);
    const std::int32_t p = entry_position(w, n);
    if (p == 0 || !w.holds(p, kEntryCells)) fatal(427);
    // An entry begins with its eight name bytes, which fill its first two cells.
    std::memcpy(names.data() + 8 * i, w.address(p), 8);
  }
}

std::int32_t append_copies(Workspace w, std::span<const std::int32_t> vec, std::int32_t expected,
                           std::int32_t target) {
  if (vec.empty()) return 0;
  CMNDIC.CHGFLG = 1;
  if (target < 1 || !w.holds(target, kHeaderCells)) fatal(431);
  const std::int32_t active_entries = CMNDIC.HANDLE != 0 && w.holds(CMNDIC.HANDLE, kHeaderCells)
                                          ? w.cell(CMNDIC.HANDLE + 3)
                                          : 0;
  // TARGET's header only: its extension is the active one.
  std::int32_t first = w.cell(target), entries = w.cell(target + 3), vars = w.cell(target + 4);
  std::int32_t last = 0, before = 0;
  std::int64_t steps = 0;
  // Finds the last block and the number of entries before it: for blocks ending at 40, 80 and 100,
  // before becomes 80. The step count catches a chain that loops back on itself.
  for (std::int32_t b = first; b != 0; b = w.cell(b)) {
    if (!w.holds(b, 3) || ++steps > w.usable_cells()) fatal(431);
    if (last != 0) before = w.cell(last + 1);
    last = b;
  }
  std::int32_t err = 0;
  for (const std::int32_t v : vec) {
    // Zero and negative numbers are passed over without being counted.
    if (v <= 0) continue;
    if (v > active_entries) fatal(427);
    // The last block is full when the entries it holds reach its capacity: with 100 entries, 80 of
    // them before it, and a capacity of 20, a new block is taken.
    if (last == 0 || entries - before >= w.cell(last + 2)) {
      if (entries == INT32_MAX) fatal(432);
      std::int32_t capacity = 0;
      // Asks for what is still expected, but at least 32 entries: 50 expected with 40 present asks
      // for 32, not 10.
      const std::int32_t b = new_block_for_image(
          w, static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(expected) - entries,
                                                                kDefaultBlockEntries, INT32_MAX)),
          capacity);
      // A shortage is returned and not reported. The entries copied so far stay, and the header is
      // still brought up to date below.
      if (b == 0) {
        err = 1;
        break;
      }
      if (last == 0)
        first = b;
      else
        w.set_cell(last, b);
      before = entries;
      last = b;
      // A new block starts with the number of the entry before it, which marks it as empty.
      w.set_cell(b + 1, entries);
    }
    const std::int32_t from = entry_position(w, v);
    const std::int32_t to = last + 3 + kEntryCells * (entries - before);
    // The cells are copied unchanged, which is enough because both lists share one extension: what
    // an entry refers to there stays valid.
    std::memmove(w.address(to), w.address(from), sizeof(std::int32_t) * kEntryCells);
    ++entries;
    w.set_cell(last + 1, entries);
    // Entries whose last cell is negative are copied but not counted as variables.
    if (w.cell(to + 10) >= 0) ++vars;
  }
  w.set_cell(target, first);
  w.set_cell(target + 2, 0);
  w.set_cell(target + 3, entries);
  w.set_cell(target + 4, vars);
  // The name index of TARGET does not know the added entries and must be built again.
  drop_index(target);
  return err;
}

void combine(Workspace w, std::int32_t& h2) {
  CMNDIC.CHGFLG = 1;
  const std::int32_t h1 = CMNDIC.HANDLE;
  refresh_counts(w);
  const std::int32_t e1 = CMNDIC.NENTRY;
  // From here the second list is the active one, because append_copies takes its entries from the
  // active dictionary and adds them to the list given as target.
  CMNDIC.HANDLE = h2;
  refresh_counts(w);
  const std::int32_t e2 = CMNDIC.NENTRY;
  std::int32_t zero = 0;
  if (e1 != 0 && e2 != 0) {
    std::vector<std::int32_t> all(static_cast<std::size_t>(e2));
    // All entries of the second list are copied, in order: with 3 and 2 entries, numbers 1 and 2
    // are appended and the first list ends with 5.
    for (std::int32_t i = 0; i < e2; ++i) all[static_cast<std::size_t>(i)] = i + 1;
    const std::int64_t total = static_cast<std::int64_t>(e1) + e2;
    if (append_copies(w, all, static_cast<std::int32_t>(std::min<std::int64_t>(total, INT32_MAX)), h1) != 0)
      fatal(403);
    // truncate works on the active list, so the second one is emptied before the handle goes back
    // to the first.
    truncate(w, zero);
    CMNDIC.HANDLE = h1;
  } else if (e1 == 0) {
    // The empty list is given back; the extension lives on with H2.
    CMNDIC.HANDLE = h1;
    truncate(w, zero);
    CMNDIC.HANDLE = h2;
  } else {
    truncate(w, zero);
    CMNDIC.HANDLE = h1;
  }
  // The second list has been merged, given back or made the active one, so the caller must not use
  // its old handle again.
  h2 = 0;
  refresh_counts(w);
}

std::int32_t keep_numeric(Workspace w, std::int32_t n, std::int32_t vars, std::int32_t out, std::int32_t msgno) {
  if (n <= 0) return 0;
  if (!w.holds(vars, n) || !w.holds(out, n)) fatal(411);
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    std::int32_t v = w.cell(vars + i);
    // Loads the entry into the common blocks, where its width tells the kind: 0 is numeric.
    get_entry(w, v);
    const bool numeric = CMNDIC.WIDTH == 0;
    // Places are kept, not closed up: for variables 4, 7 and 9 with 7 non-numeric, the output is
    // 4, -1, 9 and the result 2. OUT must not overlap VARS, since the names are looked up through
    // VARS again below.
    w.set_cell(out + i, numeric ? v : -1);
    if (numeric) ++kept;
  }
  if (kept == n) return kept;
  kernel::report_error(msgno, 2, 2);

  auto print = [](const char* text, std::int32_t len) {
    const std::int32_t one = 1;
    LINECT(&one);
    PRTLCC(&CMNGLB.LSTHDL, &one, text, len, &len);
  };
  const std::string heading = " The following non-numeric variables deleted from the analysis. ";
  print(heading.data(), static_cast<std::int32_t>(heading.size()));
  char line[132];
  std::memset(line, ' ', sizeof line);
  std::int32_t col = 10;
  for (std::int32_t i = 0; i < n; ++i) {
    if (w.cell(out + i) != -1) continue;
    get_entry(w, w.cell(vars + i));
    // Each name takes eight columns and two blanks, from column 10 on. On a page 80 wide the
    // seventh name starts at column 70, and the eighth goes to a new line.
    if (col + 10 > std::min<std::int32_t>(CMNGLB.PAGWID, static_cast<std::int32_t>(sizeof line))) {
      print(line, col);
      // Cleared, so that no piece of this line's names shows on the next.
      std::memset(line, ' ', sizeof line);
      col = 10;
    }
    std::memcpy(line + col - 1, CMADIC.NAME, 8);
    col += 10;
  }
  if (col > 10) print(line, col);
  return kept;
}

std::int32_t search_numbered(Workspace w, std::int32_t dict, const char* root, std::int32_t root_size,
                             std::int32_t high, std::int32_t low, std::int32_t numpos, std::int32_t digits) {
  if (dict <= 0) return 0;
  // Puts the active handle back on every way out, including a report that throws.
  struct Restore {
    std::int32_t handle;
    ~Restore() { CMNDIC.HANDLE = handle; }
  } restore{CMNDIC.HANDLE};
  CMNDIC.HANDLE = dict;
  load_active_block(w, 409);
  // numpos is the place of the first digit, counted from 1, so numpos - 1 characters must agree:
  // for V12 it is 2 and only the V is compared. A shorter root is filled up with blanks.
  const std::int32_t prefix = std::clamp(numpos - 1, 0, 8);
  char wanted[8];
  std::memset(wanted, ' ', 8);
  std::memcpy(wanted, root, static_cast<std::size_t>(std::clamp(std::min(prefix, root_size), 0, 8)));
  DictionaryIndex& index = index_for(w, dict, 409);
  for (const BlockSpan& b : index.blocks) {
    const std::int32_t last = w.cell(b.position + 1);
    for (std::int32_t n = b.before + 1; n <= last; ++n) {
      const char* name = reinterpret_cast<const char*>(w.address(b.position + 3 + kEntryCells * (n - b.before - 1)));
      if (std::memcmp(name, wanted, static_cast<std::size_t>(prefix)) != 0) continue;
      const kernel::SplitName s = kernel::split_name(std::string_view(name, 8));
      // The number must start exactly at numpos, so a name whose digits begin elsewhere is no
      // match even if its first characters agree.
      if (s.numpos != numpos || s.number < low || s.number > high) continue;
      if (s.digits == digits) return n;
      char joined[8];
      std::int32_t root_len = 8, d = digits;
      // With a different digit count the name still matches if joining its own root and number
      // with the requested digits gives the same eight characters.
      JOIN(joined, s.root.data(), &root_len, &s.number, &s.numpos, &d);
      if (std::memcmp(joined, name, 8) == 0) return n;
    }
  }
  return 0;
}

}  // namespace zevo::dict
