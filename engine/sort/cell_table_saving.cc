// Saving and retrieving keyed cell tables through the file layer's binary
// records. Record 1 holds the cell count, the key length and the values per
// cell as three 4-byte integers; each cell record holds its key words and
// value words as 8-byte values, in the order of the table's pointer array.
// Every record is read as one item of its whole length, so that an end of
// file inside a record is an end of file too.
#include "engine/sort/cell_table_saving.h"

#include <climits>
#include <cstring>

#include "zevo/files.h"

namespace zevo::sort {
namespace {

// TMWRCL: COUNT cell records of WIDTH values from the cells of ARRAY.
void write_cells(TableSpace& s, std::int32_t file, std::int32_t array, std::int32_t count, std::int32_t width) {
  std::int32_t size = 8;
  std::uint8_t raw = 0;
  for (std::int32_t k = 0; k < count; ++k) FBWRIT(&file, s.element(s.at(array + k)), &width, &size, &raw);
}

// TMRDCL: one record of BYTES bytes into BUFFER; false at the end of the
// file (also inside the record).
bool read_record(std::int32_t file, void* buffer, std::int32_t bytes) {
  std::int32_t one = 1;
  std::uint8_t raw = 0, eof = 0;
  FBREAD(&file, buffer, &one, &bytes, &raw, &eof);
  return eof == 0;
}

}  // namespace

std::int32_t save_table(TableSpace& s, std::int32_t file, std::int32_t table) {
  check_table(s, table);
  const std::int32_t n = s.at(table + kCellCount), kl = s.at(table + kKeyLength), nv = s.at(table + kValueWords);
  std::int32_t array = pointer_array(s, table);
  if (array == 0 && n != 0) return -1;
  const std::int32_t header[3] = {n, kl, nv};
  std::int32_t three = 3, four = 4;
  std::uint8_t raw = 0;
  FBWRIT(&file, header, &three, &four, &raw);
  if (array > 0) {
    write_cells(s, file, array, pointer_array_length(s, array), kl + nv);
    release_pointer_array(s, table, array);
  }
  return 0;
}

Retrieved retrieve_table(TableSpace& s, std::int32_t file) {
  std::int32_t header[3];
  if (!read_record(file, header, 12)) return {0, -1};
  const std::int32_t n = header[0], kl = header[1], nv = header[2];
  // A first record that describes no table is refused before anything is
  // made.
  if (n < 0 || kl < 0 || nv < 0 || static_cast<std::int64_t>(kl) + nv < 1 ||
      8 * (static_cast<std::int64_t>(kl) + nv) > INT32_MAX)
    return {0, -1};
  std::int32_t table = new_table(s, kl, nv);
  if (table == 0) return {0, -1};
  if (n == 0) return {table, 0};
  const std::int32_t width = kl + nv;
  std::int32_t buffer = s.take_reals(width);
  bool ok = buffer != 0;
  for (std::int32_t k = 0; k < n && ok; ++k) {
    ok = read_record(file, s.element(buffer), 8 * width);
    if (!ok) break;
    bool created = false;
    const std::int32_t cell = find_cell(s, table, s.element(buffer), true, created);
    ok = cell != 0;
    if (ok && nv > 0) std::memmove(s.element(cell), s.element(buffer + kl), 8 * static_cast<std::size_t>(nv));
  }
  if (buffer != 0) s.release_reals(buffer, width);
  if (!ok) {
    free_table(s, table);
    return {0, -1};
  }
  return {table, 0};
}

}  // namespace zevo::sort
