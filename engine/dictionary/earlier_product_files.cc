// FILPC: reads a data file or a version-2 or version-3 system file of the
// earlier personal-computer product into the active dictionary, lists a
// short description, makes its names valid here and leaves the file at its
// first case for FPCRD (engine/files/earlier_product_records.cc). The file
// is not trusted: every count, position and length byte is held against
// the bytes read or left before it is used.
#include "engine/dictionary/earlier_product_files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/constant_blocks.h"
#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/dictionary/description_lines.h"
#include "engine/dictionary/system_file_format.h"
#include "engine/dictionary/variable_names.h"
#include "engine/files/earlier_product_records.h"
#include "engine/files/file_handles.h"
#include "engine/kernel/error_report.h"
#include "platform/win/code_pages.h"
#include "zevo/conversion.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/message_lines.h"
#include "zevo/text.h"

namespace zevo::dict {

using memory::Workspace;
using sysfile::cells;

namespace {

constexpr std::int32_t kNotEarlierFile = 5201;
constexpr std::int32_t kNoFreeName = 5211;
constexpr std::int32_t kHeaderBytes = 176;
constexpr std::int32_t kMostVariableLabel = 120;
constexpr std::int32_t kMostValueLabel = 60;
constexpr std::int32_t kDataEntryBytes = 24;
constexpr std::int32_t kDataEntryHeaderBytes = 48;
constexpr std::int32_t kDataEntryHeaderType = 5;
constexpr std::int32_t kDataEntryPiece = 512;
constexpr std::int32_t kDataEntryCutShort = 9507;
constexpr std::int32_t kDataEntryHeaderWrong = 9508;

// A failure of the reading: its message number, reported at level -4.
struct Refused {
  std::int32_t number;
};

std::int32_t int16_at(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}
std::int32_t int32_at(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) |
                                   (static_cast<std::uint32_t>(p[3]) << 24));
}

// The message numbers of one kind of file.
struct Numbers {
  std::int32_t header_short, not_kind, labels_short, variable_short;
};
constexpr Numbers kDataNumbers{9510, 9511, 9515, 9516};
constexpr Numbers kSystemNumbers{9501, 9502, 9504, 9505};

// The file's stamp TEXT (8 characters) read by the input format IN and kept
// in FIELD by the output format OUT of FIELD's width; blanks when it is no
// date or time.
template <std::size_t N>
void store_stamp(const std::uint8_t* text, blocks::FormatCode in, blocks::FormatCode out, char (&field)[N]) {
  std::memset(field, ' ', N);
  std::int32_t in_type = static_cast<std::int32_t>(in), out_type = static_cast<std::int32_t>(out);
  std::int32_t in_width = 8, out_width = static_cast<std::int32_t>(N), decimals = 0, error = 0;
  double value = 0;
  OBICV(reinterpret_cast<const char*>(text), &in_type, &in_width, &decimals, &value, &error);
  if (error != 0 || value == CMNGLB.SYSMIS) return;
  char shown[N];
  OBOCV(&value, &out_type, &out_width, &decimals, shown, static_cast<std::int32_t>(N), &error);
  if (error == 0) std::memcpy(field, shown, N);
}

// "mm/dd/yy" as the date "dd-MMM-yy" (ADATE8 into DATE9), and "hh:mm:ss" as
// TIME8 gives it (" 8:15:00").
void store_date(const std::uint8_t* text) {
  store_stamp(text, blocks::FormatCode::ADATE, blocks::FormatCode::DATE, CMAFIL.DATE);
}
void store_time(const std::uint8_t* text) {
  store_stamp(text, blocks::FormatCode::TIME, blocks::FormatCode::TIME, CMAFIL.TIME);
}

std::string without_blanks(const char* text, std::size_t n) {
  std::size_t first = 0;
  while (first < n && text[first] == ' ') ++first;
  while (n > first && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return std::string(text + first, n - first);
}

// One variable record in the common form of the three layouts.
struct VariableRecord {
  std::int32_t first_label = 0, end_label = 0, variable_label = 0;
  std::int32_t type = 0, width = 0, decimals = 0, missing_spec = 0;
  char name[8];
  std::array<std::array<std::uint8_t, 8>, 3> missing{};
};

class EarlierReader {
 public:
  EarlierReader(Workspace w, std::int32_t handle) : w_(w), handle_(handle) {}

  void read() {
    if (CMNPDE.DEREQ) CMNPDE.DEPOS = 0;
    std::uint8_t probe[8];
    if (!raw(probe, 8)) throw Refused{kNotEarlierFile};
    std::int32_t h = handle_;
    FRWIND(&h);
    if (int16_at(probe) == 1 && probe[2] == 'P' && probe[3] == 'C') {
      read_data_file();
    } else if (int16_at(probe + 2) == 0 && int32_at(probe + 4) == 0 &&
               (int16_at(probe) == 2 || int16_at(probe) == 3)) {
      read_system_file(int16_at(probe));
    } else {
      throw Refused{kNotEarlierFile};
    }
  }

 private:
  // N bytes through FPCRIN; false (nothing read) when fewer are left.
  bool raw(void* out, std::int64_t n) {
    if (n <= 0) return true;
    const std::int64_t left = files::binary_bytes_left(handle_);
    if (left >= 0 && n > left) return false;
    std::int32_t h = handle_, one = 1, size = static_cast<std::int32_t>(n);
    std::uint8_t eof = 0;
    return FPCRIN(&h, out, &one, &size, &eof) == 1;
  }
  void need(void* out, std::int64_t n, std::int32_t number) {
    if (!raw(out, n)) throw Refused{number};
  }
  // N bytes into BYTES, which is sized only once the file is known to hold
  // them: a size from a damaged file must not become an allocation.
  void need(std::vector<std::uint8_t>& bytes, std::int64_t n, std::int32_t number) {
    const std::int64_t left = files::binary_bytes_left(handle_);
    if (n < 0 || (left >= 0 && n > left)) throw Refused{number};
    bytes.resize(static_cast<std::size_t>(n));
    need(bytes.data(), n, number);
  }
  std::int64_t file_size() {
    std::int32_t h = handle_, at = 0;
    FPCNOTE(&h, &at);
    const std::int64_t left = files::binary_bytes_left(handle_);
    return left < 0 ? -1 : at + left;
  }
  // Positions the file at byte POS; a position beyond its end is NUMBER.
  void seek(std::int64_t pos, std::int32_t number) {
    const std::int64_t size = file_size();
    if (pos < 0 || pos > INT32_MAX || (size >= 0 && pos > size)) throw Refused{number};
    std::int32_t h = handle_, at = static_cast<std::int32_t>(pos);
    FPCSET(&h, &at);
  }

  void read_data_file() {
    numbers_ = kDataNumbers;
    std::uint8_t header[kHeaderBytes];
    need(header, kHeaderBytes, numbers_.header_short);
    if (int16_at(header) != 1 || header[2] != 'P' || header[3] != 'C') throw Refused{numbers_.not_kind};
    take_header(header, true);
    const std::int64_t records = std::int64_t{32} * values_;
    std::vector<std::uint8_t> bytes;
    need(bytes, records, 9516);
    std::uint8_t label_record[8];
    need(label_record, 8, 9512);
    if (int16_at(label_record) != 3) throw Refused{9513};
    const std::int32_t length = int16_at(label_record + 2) - 1;
    if (length < 0) throw Refused{9515};
    const std::int64_t padded = (std::int64_t{length} + 7) / 8 * 8;
    need(labels_, padded, 9515);
    labels_.resize(static_cast<std::size_t>(length));
    have_labels_ = true;
    for (std::int32_t v = 0; v < values_; ++v) {
      const std::uint8_t* r = bytes.data() + 32 * static_cast<std::size_t>(v);
      if (int16_at(r) != 2) throw Refused{9517};
      if (v < 3) continue;
      VariableRecord record;
      record.first_label = int16_at(r + 2);
      record.end_label = int16_at(r + 4);
      record.variable_label = int16_at(r + 6);
      std::memcpy(record.name, r + 8, 8);
      std::memcpy(record.missing[0].data(), r + 16, 8);
      take_format(record, int32_at(r + 24));
      add_variable(record, 1);
    }
    finish(kHeaderBytes + records + 8 + padded);
  }

  void read_system_file(std::int32_t version) {
    numbers_ = kSystemNumbers;
    std::uint8_t probe[8];
    need(probe, 8, 9500);
    std::uint8_t directory[48];
    need(directory, 48, 9500);
    for (int i = 0; i < 12; ++i) directory_[i] = int32_at(directory + 4 * i);
    seek(pair_position(1), 9501);
    std::uint8_t header[kHeaderBytes];
    need(header, kHeaderBytes, 9501);
    if (int16_at(header) != 1) throw Refused{9502};
    take_header(header, false);
    // The label block: its usable length is whole 8-byte units.
    if (pair_position(3) > 0 && pair_length(3) > 0) {
      const std::int64_t length = (std::int64_t{pair_length(3)} - 1) / 8 * 8;
      seek(std::int64_t{pair_position(3)} + 8, 9504);
      need(labels_, std::max<std::int64_t>(length, 0), 9504);
      have_labels_ = true;
    }
    const std::int64_t size = version == 2 ? 32 : 48;
    seek(pair_position(2), 9505);
    std::vector<std::uint8_t> bytes;
    need(bytes, size * values_, 9505);
    for (std::int32_t v = 3; v < values_; ++v) {
      const std::uint8_t* r = bytes.data() + static_cast<std::size_t>(size * v);
      VariableRecord record;
      record.first_label = int32_at(r);
      record.end_label = int32_at(r + 4);
      record.variable_label = int32_at(r + 8);
      const std::int32_t format = int32_at(r + 12);
      record.missing_spec = (static_cast<std::uint32_t>(format) >> 24) & 0xFF;
      std::memcpy(record.name, r + 16, 8);
      for (int m = 0; m < (version == 2 ? 1 : 3); ++m) std::memcpy(record.missing[m].data(), r + 24 + 8 * m, 8);
      take_format(record, format);
      add_variable(record, version == 2 ? 1 : 3);
    }
    finish(pair_position(4));
  }

  // Directory pair N (1-based): position and length.
  std::int32_t pair_position(int n) const { return directory_[2 * (n - 1)]; }
  std::int32_t pair_length(int n) const { return directory_[2 * (n - 1) + 1]; }
  bool has_data_entry_block() const { return pair_position(6) > 0 && pair_length(6) >= kDataEntryBytes; }

  // The data-entry information, kept for the front end as read. Without a
  // request only words 4 and 6 of the block are taken; with one the header
  // record is kept and the whole block is copied into the label file. A
  // damaged part is reported and left out; the dictionary is read on.
  void read_data_entry() {
    try {
      if (!CMNPDE.DEREQ) {
        if (!has_data_entry_block()) return;
        std::uint8_t head[kDataEntryBytes];
        seek(pair_position(6), kDataEntryCutShort);
        need(head, kDataEntryBytes, kDataEntryCutShort);
        CMNPDE.DEW4 = int32_at(head + 12);
        CMNPDE.DEW6 = int32_at(head + 20);
        return;
      }
      CMNPDE.DELEN = CMNPDE.DEPOS = 0;
      CMNPDE.DICCHG = CMNPDE.FILCHG = 0;
      if (!(pair_position(5) > 0 && pair_length(5) > 2 && has_data_entry_block())) return;
      seek(pair_position(5), kDataEntryCutShort);
      need(CMNPDE.DEHDR, kDataEntryHeaderBytes, kDataEntryCutShort);
      if (int32_at(CMNPDE.DEHDR) != kDataEntryHeaderType) throw Refused{kDataEntryHeaderWrong};
      copy_data_entry_block();
    } catch (const Refused& refused) {
      kernel::report_error(refused.number, 3, 2);
      CMNPDE.DEW6 = CMNPDE.DEW4 = CMNPDE.DELEN = CMNPDE.DEPOS = 0;
    }
  }

  // The block into the label file in pieces of at most 512 bytes, each
  // stored as whole 8-byte units, the last one completed with zero bytes.
  void copy_data_entry_block() {
    const std::int32_t length = pair_length(6);
    CMNPDE.DELEN = length;
    seek(pair_position(6), kDataEntryCutShort);
    std::uint8_t piece[kDataEntryPiece];
    for (std::int32_t done = 0; done < length; done += kDataEntryPiece) {
      const std::int32_t n = std::min(kDataEntryPiece, length - done);
      std::memset(piece, 0, sizeof piece);
      need(piece, n, kDataEntryCutShort);
      std::int32_t handle = CMNGLB.LABFIL, units = (n + 7) / 8, size = 8, pos = 0;
      FVLODN(&handle, piece, &units, &size, &pos);
      if (done == 0) {
        CMNPDE.DEPOS = pos;
        CMNPDE.DEW4 = int32_at(piece + 12);
        CMNPDE.DEW6 = int32_at(piece + 20);
      }
    }
  }

  void take_header(const std::uint8_t* header, bool data_file) {
    CMNFIL.COMPRS.set(data_file || int16_at(header + 82) == 1);
    values_ = int16_at(header + 84);
    // Every case holds the three system values; a count below is no file.
    if (values_ < 3) throw Refused{numbers_.not_kind};
    const std::int32_t weight = int16_at(header + 88);
    if (weight != 0 && (weight <= 3 || weight > values_)) throw Refused{numbers_.not_kind};
    CMNGLB.WGTVAR = weight != 0 ? weight - 3 : 0;
    const std::int32_t cases = int32_at(header + 92);
    CMNFIL.NCASES = data_file ? std::max(int16_at(header + 86), cases) : cases;
    store_date(header + 96);
    store_time(header + 104);
    const std::string label = without_blanks(reinterpret_cast<const char*>(header + 112), 64);
    std::memset(CMAFIL.LABEL, ' ', 64);
    std::memcpy(CMAFIL.LABEL, label.data(), label.size());
    data_file_ = data_file;
  }

  static void take_format(VariableRecord& record, std::int32_t format) {
    record.type = (format >> 16) & 0xFF;
    record.width = (format >> 8) & 0xFF;
    record.decimals = format & 0xFF;
  }

  // The label block's bytes FIRST (1-based) .. FIRST + N - 1, checked.
  const std::uint8_t* block_bytes(std::int64_t first, std::int64_t n) const {
    if (first < 1 || n < 0 || first - 1 + n > static_cast<std::int64_t>(labels_.size()))
      throw Refused{numbers_.labels_short};
    return labels_.data() + (first - 1);
  }

  void add_variable(const VariableRecord& record, int candidates) {
    if (record.type == 0) return;  // a continuation value of a long string
    const bool string = record.type == 1;
    const std::int32_t width = string ? record.width : 0;
    CMNDIC.WIDTH = width;
    CMNDIC.VRLPOS = 0;
    CMNDIC.VLSNUM = 0;
    if (record.variable_label > 0 && have_labels_) {
      const std::int32_t n = std::min<std::int32_t>(*block_bytes(record.variable_label, 1), kMostVariableLabel);
      std::string text(reinterpret_cast<const char*>(block_bytes(record.variable_label + 1, n)),
                       static_cast<std::size_t>(n));
      win::cp437_to_cp1252(text.data(), text.size());
      // The label is stored in whole words: blanks complete the last.
      text.resize((text.size() + 3) / 4 * 4, ' ');
      std::int32_t len = n, pos = 0;
      if (len > 0) VRLBLD(text.data(), &len, &pos);
      CMNDIC.VRLPOS = pos;
    }
    if (record.first_label > 0 && have_labels_ && !(string && record.width > 8)) store_value_labels(record);
    take_missing(record, candidates);
    const std::int32_t type = string ? 1 : (record.type == 3 || record.type == 4) ? record.type : 5;
    const std::int32_t decimals = string ? 0 : record.decimals;
    CMNDIC.PRTFMT = CMNDIC.WRTFMT = DIFENC(&type, &record.width, &decimals);
    std::memcpy(CMADIC.NAME, record.name, 8);
    if (!format_fits_variable(CMNDIC.PRTFMT, width)) {
      CMNDIC.PRTFMT = CMNDIC.WRTFMT = default_variable_format(width);
      replaced_.push_back(entries_ + 1);
    }
    put_entry();
    lengths_.push_back(width);
    // A long string's continuation entries: width -1, a blank name,
    // formats 0, no labels and no missing values.
    for (std::int32_t rest = width - 8; rest >= 1; rest -= 8) {
      CMNDIC.WIDTH = -1;
      CMNDIC.PRTFMT = CMNDIC.WRTFMT = 0;
      CMNDIC.VRLPOS = CMNDIC.VLSNUM = CMNDIC.MISCOD = 0;
      std::memset(CMADIC.NAME, ' ', 8);
      put_entry();
    }
  }

  void put_entry() {
    std::int32_t append = 0, expected = values_;
    DICPUT(&append, &expected, cells(w_));
    ++entries_;
  }

  // The variables whose width and decimals in the file make no format:
  // one warning, then their names as they now stand.
  void list_replaced_formats() {
    if (replaced_.empty()) return;
    kernel::report_error(kFormatReplaced, 2, 2);
    const std::int32_t unit = 3;
    for (std::int32_t v : replaced_) {
      DICGET(&v, cells(w_));
      const std::int32_t lines = 1;
      DSPLCK(&unit, &lines);
      list_line(unit, "  Variable " + without_blanks(CMADIC.NAME, 8) + " given the default format.");
    }
  }

  // A string value narrower than 8 gets blanks after its width; string
  // values are converted from the OEM code page.
  static void string_value(std::uint8_t* value, std::int32_t width) {
    if (width < 8) std::memset(value + width, ' ', static_cast<std::size_t>(8 - width));
    win::cp437_to_cp1252(reinterpret_cast<char*>(value), 8);
  }

  void store_value_labels(const VariableRecord& record) {
    // Count the entries and find the longest label, every byte inside the block.
    std::int64_t at = record.first_label;
    const std::int64_t end = record.end_label;
    std::int32_t count = 0, longest = 0;
    while (at < end) {
      const std::int32_t n = *block_bytes(at + 8, 1);
      block_bytes(at + 9, n);
      longest = std::max(longest, std::min(n, kMostValueLabel));
      at += 9 + n;
      ++count;
    }
    if (count == 0) return;
    std::int32_t units = (longest + 16) / 8;
    std::vector<std::uint8_t> pairs(static_cast<std::size_t>(count) * 8 * static_cast<std::size_t>(units), ' ');
    at = record.first_label;
    for (std::int32_t i = 0; i < count; ++i) {
      std::uint8_t* pair = pairs.data() + static_cast<std::size_t>(i) * 8 * static_cast<std::size_t>(units);
      const std::uint8_t* entry = block_bytes(at, 9);
      std::memcpy(pair, entry, 8);
      if (record.type == 1) string_value(pair, record.width);
      const std::int32_t n = entry[8], kept = std::min(n, kMostValueLabel);
      pair[8] = static_cast<std::uint8_t>(kept);
      std::memcpy(pair + 9, block_bytes(at + 9, n), static_cast<std::size_t>(kept));
      win::cp437_to_cp1252(reinterpret_cast<char*>(pair + 9), static_cast<std::size_t>(kept));
      at += 9 + n;
    }
    VLBSRT(pairs.data(), &count, &units);
    CMNDIC.VLSCNT = 0;
    std::uint8_t fresh = 0;
    VLBPTL(cells(w_), &count, &count, &units, pairs.data(), &fresh);
    VLBPDE(cells(w_));
  }

  void take_missing(const VariableRecord& record, int candidates) {
    CMNDIC.MISCOD = 0;
    std::fill(std::begin(CMNDIC.MISVAL), std::end(CMNDIC.MISVAL), 0.0);
    const bool string = record.type == 1;
    if (string && record.width > 8) return;
    auto value = [&](int m) {
      std::array<std::uint8_t, 8> v = record.missing[static_cast<std::size_t>(m)];
      if (string) string_value(v.data(), record.width);
      double d;
      std::memcpy(&d, v.data(), 8);
      return d;
    };
    if (candidates == 1) {
      std::uint64_t bits;
      std::memcpy(&bits, record.missing[0].data(), 8);
      if (bits == files::kEarlierSysmisBits) return;
      CMNDIC.MISCOD = 1;
      CMNDIC.MISVAL[0] = value(0);
      return;
    }
    const std::int32_t m = record.missing_spec, discrete = m % 4, low = (m / 4) % 4, high = m / 16;
    const bool range = discrete <= 1 && low != 0 && high != 0;
    std::int32_t used = 0;
    auto end_value = [&](std::int32_t kind, int slot) {
      return kind == 1 ? value(slot) : kind == 2 ? CMNMCH.LOWEST : CMNMCH.HIGHST;
    };
    if (range) {
      CMNDIC.MISVAL[0] = end_value(low, 1);
      CMNDIC.MISVAL[1] = end_value(high, 2);
      used = 2;
    }
    for (int d = 0; d < discrete && used < 3; ++d) CMNDIC.MISVAL[used++] = value(d);
    CMNDIC.MISCOD = range ? -used : used;
  }

  // Names that are not valid here are fixed; a fixed name already in use
  // gives way to SYS followed by a number.
  void validate_names() {
    DICGNV(cells(w_));
    const std::int32_t entries = CMNDIC.NENTRY;
    std::int32_t counter = 0;
    for (std::int32_t v = 1; v <= entries; ++v) {
      DICGET(&v, cells(w_));
      if (CMNDIC.WIDTH < 0) continue;
      char old_name[8], name[8];
      std::memcpy(old_name, CMADIC.NAME, 8);
      std::memcpy(name, old_name, 8);
      const std::int32_t one = 1, eight = 8;
      CHUPRC(name, 8, &one, &eight);
      auto cls = [](char c) { return CMNCHT.CLASS[static_cast<unsigned char>(c)]; };
      if (cls(name[0]) != 2 || name[0] == '$' || name[0] == '#') name[0] = '@';
      for (int i = 0; i < 8 && name[i] != ' '; ++i)
        if (cls(name[i]) != 2 && cls(name[i]) != 3 && name[i] != '.' && name[i] != '_') name[i] = '.';
      if (std::memcmp(name, old_name, 8) == 0) continue;
      std::int32_t found = 0;
      DICSCH(&found, name, 8, cells(w_));
      while (found != 0) {
        if (++counter >= 100000) {
          kernel::report_error(kNoFreeName, 2, -4);
          return;
        }
        const std::int32_t root = 3, numpos = 4;
        std::int32_t digits = 1;  // as many as the number needs
        std::memset(name, ' ', 8);
        JOIN(name, "SYS", &root, &counter, &numpos, &digits);
        DICSCH(&found, name, 8, cells(w_));
      }
      DICGET(&v, cells(w_));
      std::memcpy(CMADIC.NAME, name, 8);
      std::int32_t expected = 0;
      DICPUT(&v, &expected, cells(w_));
      const std::int32_t unit = 3, lines = 1;
      DSPLCK(&unit, &lines);
      list_line(unit, "  Variable " + without_blanks(old_name, 8) + " renamed as " + without_blanks(name, 8) +
                          ".");
    }
  }

  void list_description() {
    const std::int32_t unit = 3, lines = 2;
    DSPLCK(&unit, &lines);
    const std::string when = without_blanks(CMAFIL.DATE, 9) + " at " + without_blanks(CMAFIL.TIME, 8);
    list_line(unit, std::string(data_file_ ? "  This is an ZEVO-M data file created on "
                                           : "  This is an ZEVO-MX system file created on ") +
                        when + ".");
    const bool data_entry = !data_file_ && has_data_entry_block();
    list_line(unit, "  It contains " + number_text(values_ - 3) + " variables and " + number_text(CMNFIL.NCASES) +
                        " cases" + (data_entry ? " plus Data Entry information." : "."));
    const std::string label = without_blanks(CMAFIL.LABEL, 64);
    if (!label.empty()) list_line(unit, "  Label:  " + label);
  }

  void finish(std::int64_t data_position) {
    // A case holds one value per entry, and the weight is a value of the
    // case: a file whose variables fill other than its values, or whose
    // weight is not a numeric variable, cannot be read by them.
    if (entries_ != values_ - 3) throw Refused{numbers_.not_kind};
    if (CMNGLB.WGTVAR != 0) {
      std::int32_t weight = CMNGLB.WGTVAR;
      DICGET(&weight, cells(w_));
      if (CMNDIC.WIDTH != 0) throw Refused{numbers_.not_kind};
    }
    list_description();
    validate_names();
    list_replaced_formats();
    DICGNV(cells(w_));
    std::int32_t h = handle_, n = static_cast<std::int32_t>(lengths_.size()), rc = 0;
    FPCSTP(&h, lengths_.data(), &n, &rc);
    if (rc != 0) kernel::report_error(rc, 3, -4);
    // Read last, so that the change flags a request clears describe the
    // dictionary as the file gave it.
    if (!data_file_) read_data_entry();
    seek(data_position, data_file_ ? 9515 : 9505);
  }

  Workspace w_;
  std::int32_t handle_;
  Numbers numbers_ = kDataNumbers;
  bool data_file_ = true;
  std::int32_t values_ = 0;
  std::array<std::int32_t, 12> directory_{};
  std::vector<std::uint8_t> labels_;
  bool have_labels_ = false;
  std::vector<std::int32_t> lengths_;
  std::int32_t entries_ = 0;
  std::vector<std::int32_t> replaced_;  // entries given the default format
};

}  // namespace

bool read_earlier_product_file(Workspace w) {
  try {
    EarlierReader(w, CMNFIL.HANDLE).read();
    return true;
  } catch (const Refused& refused) {
    kernel::report_error(refused.number, 3, -4);
    return false;
  }
}

}  // namespace zevo::dict
