// Reads the header and dictionary records of a system file into the active
// dictionary (SFDICR), describes the file on the listing (FIDIC) and opens
// the file of a command (FIVISF), leaving it at its first case for FBREAD.
// The file is not trusted: every count, length and code is checked against
// the rest of the file before anything is read or taken, so that a bad file
// ends in a message number. Files of the other byte order have every number
// reversed, never a text.
#include "engine/dictionary/system_file_reader.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/time_series_hooks.h"
#include "engine/dictionary/description_lines.h"
#include "engine/dictionary/dictionary_store.h"
#include "engine/dictionary/earlier_product_files.h"
#include "engine/dictionary/system_file_format.h"
#include "engine/dictionary/value_labels.h"
#include "engine/dictionary/variable_names.h"
#include "engine/dictionary/variable_labels.h"
#include "engine/dictionary/variable_sets.h"
#include "engine/files/binary_records.h"
#include "engine/files/file_handles.h"
#include "engine/kernel/error_report.h"
#include "zevo/dictionary.h"
#include "zevo/errors.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/output.h"
#include "zevo/system_files.h"

namespace zevo::dict {

using namespace sysfile;

namespace {

constexpr std::int32_t kCutShort = 5203;
constexpr std::int32_t kUnexpectedRecord = 5204;
constexpr std::int32_t kEmptyFile = 5206;
constexpr std::int32_t kTypeMapFailed = 5209;
constexpr std::int32_t kBadLabelLength = 5254;
constexpr std::int32_t kBadLayout = 5256;
constexpr std::int32_t kPairBytes = 72;  // a value, a length byte and up to 63 characters
constexpr std::int64_t kSkipPiece = 4096;

// A failure of the reading: its message number.
struct Refused {
  std::int32_t rc;
};

// Reads the file through FBREAD, one item of the wanted size at a time, so
// that the end of the file is an end and never a cut read; every length is
// first held against the bytes left.
// Reads SIZE bytes of HANDLE: 0, kCutShort at the end of the file, or the
// number of a failed read, which refuses the file instead of ending the
// session (its lines are on the listing).
std::int32_t read_or_refuse(std::int32_t handle, void* out, std::int32_t size) {
  bool eof = false;
  if (const std::int32_t rc = files::read_binary_reported(handle, out, 1, size, false, eof)) return rc;
  return eof ? kCutShort : 0;
}

class FileReader {
 public:
  FileReader(std::int32_t handle) : handle_(handle) {}
  bool swapped = false;

  void bytes(void* out, std::int64_t n) {
    if (n <= 0) return;
    require(n);
    if (const std::int32_t rc = read_or_refuse(handle_, out, static_cast<std::int32_t>(n))) throw Refused{rc};
  }
  std::int32_t int32() {
    unsigned char b[4];
    bytes(b, 4);
    return get_int32(b, swapped);
  }
  double real() {
    unsigned char b[8];
    bytes(b, 8);
    return get_double(b, swapped);
  }
  void skip(std::int64_t n) {
    if (n <= 0) return;
    require(n);
    std::array<unsigned char, kSkipPiece> scratch;
    while (n > 0) {
      const std::int64_t piece = std::min<std::int64_t>(n, kSkipPiece);
      bytes(scratch.data(), piece);
      n -= piece;
    }
  }
  // N items of SIZE bytes must still be in the file (64-bit product).
  void require(std::int64_t n, std::int64_t size = 1) {
    if (n < 0 || size < 0) throw Refused{kBadLayout};
    const std::int64_t left = files::binary_bytes_left(handle_);
    if (left >= 0 && (size != 0 && n > left / size)) throw Refused{kCutShort};
  }
  std::int32_t handle() const { return handle_; }

 private:
  std::int32_t handle_;
};

void reverse8(unsigned char* p) { std::reverse(p, p + 8); }

struct Header {
  std::int32_t layout = 0;
  std::int32_t entries = 0;
  std::int32_t compressed = 0;
  std::int32_t weight = 0;
  std::int32_t cases = 0;
};

class DictionaryReader {
 public:
  DictionaryReader(Workspace w, std::int32_t handle, bool store, bool new_set)
      : w_(w), in_(handle), store_(store), new_set_(new_set) {}

  std::int32_t read(bool& is_system, std::int32_t* hdr, char* texts) {
    is_system = false;
    char magic[4];
    if (const std::int32_t rc = read_or_refuse(in_.handle(), magic, 4)) return rc == kCutShort ? kEmptyFile : rc;
    if (std::memcmp(magic, kMagic, 4) != 0) return 0;
    is_system = true;
    try {
      read_header(texts);
      read_entries();
      read_records();
      finish();
    } catch (const Refused& refused) {
      return refused.rc;
    }
    hdr[0] = variables_;
    hdr[1] = header_.cases;
    hdr[2] = header_.weight;
    hdr[3] = header_.compressed != 0 ? 1 : 0;
    hdr[4] = header_.entries;
    hdr[5] = n5_;
    hdr[6] = flag5_;
    return 0;
  }

 private:
  void read_header(char* texts) {
    in_.skip(kProductBytes);
    unsigned char words[16];
    in_.bytes(words, 16);
    const std::int32_t layout = get_int32(words, false);
    in_.swapped = layout > 127 || layout < 0;
    CMNOFL.SWAPPD.set(in_.swapped);
    header_.layout = get_int32(words, in_.swapped);
    header_.entries = get_int32(words + 4, in_.swapped);
    header_.compressed = get_int32(words + 8, in_.swapped);
    header_.weight = get_int32(words + 12, in_.swapped);
    if (header_.layout != 1 && header_.layout != 2) throw Refused{kBadLayout};
    header_.cases = in_.int32();
    double bias = in_.real();
    std::int32_t h = in_.handle();
    FSETBS(&h, &bias);
    in_.bytes(texts, kTextBytes);
    if (header_.entries < 0 || header_.weight < 0 || header_.weight > header_.entries)
      throw Refused{kBadLayout};
    // Each entry takes at least its 32-byte record.
    in_.require(header_.entries, 32);
    sysmis_ = CMNOFL.SYSMIS;
    highest_ = CMNOFL.HIGHST;
    lowest_ = CMNOFL.LOWEST;
  }

  void read_entries() {
    std::int32_t continuations = 0;
    if (in_.swapped) types_.reserve(static_cast<std::size_t>(header_.entries));
    widths_.reserve(static_cast<std::size_t>(header_.entries));
    for (std::int32_t v = 1; v <= header_.entries; ++v) {
      if (in_.int32() != kVariableRecord) throw Refused{kUnexpectedRecord};
      unsigned char fixed[28];
      in_.bytes(fixed, sizeof fixed);
      const std::int32_t width = get_int32(fixed, in_.swapped);
      const std::int32_t has_label = get_int32(fixed + 4, in_.swapped);
      const std::int32_t code = get_int32(fixed + 8, in_.swapped);
      // A long string's continuation entries follow it, exactly as many as
      // its width needs.
      if (width < -1 || width > 255 || (width == -1) != (continuations > 0) ||
          (has_label != 0 && has_label != 1) || !(code >= -3 && code <= 3 && code != -1))
        throw Refused{kBadLayout};
      continuations = width == -1 ? continuations - 1 : width > 8 ? (width + 7) / 8 - 1 : 0;
      if (width == -1 && (has_label != 0 || code != 0)) throw Refused{kBadLayout};
      CMNDIC.WIDTH = width;
      CMNDIC.PRTFMT = get_int32(fixed + 12, in_.swapped);
      CMNDIC.WRTFMT = get_int32(fixed + 16, in_.swapped);
      std::memcpy(CMADIC.NAME, fixed + 20, 8);
      if (width == -1) {
        // A continuation is reached only through its string: no name
        // that a command could find, no format of its own.
        std::memset(CMADIC.NAME, ' ', 8);
        CMNDIC.PRTFMT = CMNDIC.WRTFMT = 0;
      } else {
        take_formats(width);
      }
      std::int32_t label_position = 0;
      if (has_label) label_position = read_variable_label();
      CMNDIC.MISCOD = code;
      std::fill(std::begin(CMNDIC.MISVAL), std::end(CMNDIC.MISVAL), 0.0);
      for (std::int32_t i = 0; i < std::abs(code); ++i) {
        unsigned char value[8];
        in_.bytes(value, 8);
        if (in_.swapped && width == 0) reverse8(value);
        std::memcpy(&CMNDIC.MISVAL[i], value, 8);
      }
      if (in_.swapped) types_.push_back(width == 0 ? 0 : 1);
      widths_.push_back(width);
      if (width >= 0) ++variables_;
      if (store_) {
        CMNDIC.VRLPOS = label_position;
        CMNDIC.VLSNUM = 0;
        std::int32_t append = 0, expected = header_.entries;
        DICPUT(&append, &expected, cells(w_));
      }
    }
    if (continuations > 0) throw Refused{kBadLayout};
    if (!replaced_.empty()) {
      kernel::report_error(kFormatReplaced, 2, 2);
      for (const std::string& name : replaced_) list_line(2, "  Variable " + name + " given the default format.");
    }
    if (header_.weight > 0 && widths_[static_cast<std::size_t>(header_.weight - 1)] != 0)
      throw Refused{kBadLayout};
  }

  // The entry's formats as the file gives them, each held against the
  // format table and the variable's width; one that does not fit is
  // replaced by the default format and the variable noted for the listing.
  void take_formats(std::int32_t width) {
    bool fits = true;
    for (std::int32_t* word : {&CMNDIC.PRTFMT, &CMNDIC.WRTFMT}) {
      if (format_fits_variable(*word, width)) continue;
      *word = default_variable_format(width);
      fits = false;
    }
    if (fits || !store_) return;
    std::string name(CMADIC.NAME, 8);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    replaced_.push_back(name);
  }

  // The label of the entry just read: stored (STORE) and its position
  // returned, else 0.
  std::int32_t read_variable_label() {
    std::vector<char> text;
    if (header_.layout == 1) {
      text.resize(kLayout1LabelBytes);
      in_.bytes(text.data(), kLayout1LabelBytes);
      while (!text.empty() && text.back() == ' ') text.pop_back();
    } else {
      const std::int32_t n = in_.int32();
      if (n < 0) throw Refused{kBadLabelLength};
      const std::int64_t padded = (static_cast<std::int64_t>(n) + 3) / 4 * 4;
      in_.require(padded);
      const std::int32_t kept = std::min(n, kFileVariableLabel);
      text.resize(static_cast<std::size_t>(kept));
      in_.bytes(text.data(), kept);
      in_.skip(padded - kept);
      if (n > kFileVariableLabel)
        list_line(2, "  '" + std::string(CMADIC.NAME, 8) + "' has an oversize variable label" +
                         " - possible file format error.");
    }
    if (!store_ || text.empty()) return 0;
    return store_variable_label(text.data(), static_cast<std::int32_t>(text.size()), false);
  }

  void read_records() {
    for (;;) {
      const std::int32_t type = in_.int32();
      switch (type) {
        case kValueLabelRecord: read_value_labels(); break;
        case kType5Record: {
          n5_ = in_.int32();
          flag5_ = in_.int32() != 0 ? 1 : 0;
          in_.require(n5_, 4);
          in_.skip(4 * static_cast<std::int64_t>(n5_));
          break;
        }
        case kDocumentRecord: read_documents(); break;
        case kGeneralRecord: read_general(); break;
        case kEndRecord: in_.int32(); return;
        default: throw Refused{kUnexpectedRecord};
      }
    }
  }

  void read_value_labels() {
    const std::int32_t m = in_.int32();
    const std::int64_t least = header_.layout == 1 ? 32 : 16;
    in_.require(m, least);
    std::vector<unsigned char> pairs(static_cast<std::size_t>(m) * kPairBytes, ' ');
    for (std::int32_t i = 0; i < m; ++i) read_pair(pairs.data() + static_cast<std::size_t>(i) * kPairBytes);
    if (in_.int32() != kLabelVariablesRecord) throw Refused{kUnexpectedRecord};
    const std::int32_t v = in_.int32();
    if (v > header_.entries) throw Refused{kBadLayout};
    in_.require(v, 4);
    std::vector<std::int32_t> list(static_cast<std::size_t>(v));
    for (std::int32_t& n : list) {
      n = in_.int32();
      if (n < 1 || n > header_.entries || widths_[static_cast<std::size_t>(n - 1)] < 0)
        throw Refused{kBadLayout};
    }
    // The values of a set are numbers when its first variable is numeric:
    // only those are reversed.
    if (in_.swapped && !list.empty() && widths_[static_cast<std::size_t>(list[0] - 1)] == 0)
      for (std::int32_t i = 0; i < m; ++i) reverse8(pairs.data() + static_cast<std::size_t>(i) * kPairBytes);
    if (!store_ || m == 0 || list.empty()) return;
    std::int32_t units = kPairBytes / 8;
    if (!ascending(pairs, m)) sort_pairs(pairs.data(), m, units);
    CMNDIC.VLSCNT = 0;
    std::uint8_t fresh = new_set_ ? 1 : 0;
    std::int32_t total = m;
    VLBPTL(cells(w_), &total, &total, &units, pairs.data(), &fresh);
    VLBPDE(cells(w_));
    std::int32_t count = v;
    VLBPVL(list.data(), &count, cells(w_));
  }

  static bool ascending(const std::vector<unsigned char>& pairs, std::int32_t m) {
    for (std::int32_t i = 1; i < m; ++i) {
      double a, b;
      std::memcpy(&a, pairs.data() + static_cast<std::size_t>(i - 1) * kPairBytes, 8);
      std::memcpy(&b, pairs.data() + static_cast<std::size_t>(i) * kPairBytes, 8);
      if (!(b >= a)) return false;
    }
    return true;
  }

  // One pair into a 72-byte element: value, length byte, the characters.
  void read_pair(unsigned char* at) {
    if (header_.layout == 1) {
      unsigned char rec[32];
      in_.bytes(rec, 32);
      std::memcpy(at, rec, 8);
      std::int32_t n = 20;
      while (n > 0 && rec[8 + n - 1] == ' ') --n;
      at[8] = static_cast<unsigned char>(n);
      std::memcpy(at + 9, rec + 8, static_cast<std::size_t>(n));
      return;
    }
    unsigned char head[16];
    in_.bytes(head, 16);
    std::memcpy(at, head, 16);
    const std::int32_t length = head[8];
    const std::int64_t rest = 8 * static_cast<std::int64_t>(pair_units(length) - 2);
    if (length <= kFileValueLabel) {
      in_.bytes(at + 16, rest);
      return;
    }
    list_line(2, std::string("  An oversize value label has been") + " encounted - possible file " +
                     "format error.");
    in_.bytes(at + 16, kFileValueLabel - 7);
    in_.skip(rest - (kFileValueLabel - 7));
    at[8] = static_cast<unsigned char>(kFileValueLabel);
  }

  void read_documents() {
    const std::int32_t n = in_.int32();
    in_.require(n, kDocumentLineBytes);
    std::int32_t file = CMNGLB.LABFIL;
    constexpr std::int32_t kPieceLines = 10;
    std::vector<unsigned char> piece(kPieceLines * kDocumentLineBytes);
    for (std::int32_t done = 0; done < n; done += kPieceLines) {
      std::int32_t lines = std::min(kPieceLines, n - done);
      in_.bytes(piece.data(), static_cast<std::int64_t>(lines) * kDocumentLineBytes);
      if (!store_) continue;
      std::int32_t size = kDocumentLineBytes, pos = 0;
      FVLODN(&file, piece.data(), &lines, &size, &pos);
      for (std::int32_t i = 0; i < lines; ++i) {
        std::int32_t at = pos + i * kDocumentLineBytes, len = kDocumentLineBytes;
        DICDSV(&at, &len, cells(w_));
      }
    }
  }

  void read_general() {
    const std::int32_t subtype = in_.int32();
    const std::int32_t size = in_.int32();
    const std::int32_t count = in_.int32();
    if (size < 0 || count < 0) throw Refused{kBadLayout};
    in_.require(count, size);
    const std::int64_t bytes = static_cast<std::int64_t>(size) * count;
    switch (subtype) {
      case kReleaseSubtype:
        if (size != 4 || count < 8) throw Refused{kBadLayout};
        in_.skip(bytes);
        return;
      case kMachineSubtype:
        if (size != 8 || count < 3) throw Refused{kBadLayout};
        sysmis_ = in_.real();
        highest_ = in_.real();
        lowest_ = in_.real();
        in_.skip(bytes - 24);
        return;
      case kVariableSetSubtype:
        if (size == 1) {
          if (std::int32_t rc = load_sysfile_text(in_.handle(), count); rc != 0) {
            if (rc == 5460) throw Refused{kCutShort};
            kernel::report_error(rc, 2, 2);
          }
          return;
        }
        break;
      case kDateSubtype:
        if (std::int32_t rc = read_date_record(size, count); rc != 0) kernel::report_error(rc, 2, 2);
        return;
      default:
        break;
    }
    in_.skip(bytes);
  }

  // SFDATR: the date definition, its counts and variable indexes checked;
  // a bad record is skipped whole and reported.
  std::int32_t read_date_record(std::int32_t size, std::int32_t count) {
    if (size != 4 || count < 6 || count > kMostDateWords) {
      in_.skip(static_cast<std::int64_t>(size) * count);
      return kBadLayout;
    }
    std::vector<std::int32_t> words(static_cast<std::size_t>(count));
    for (std::int32_t& word : words) word = in_.int32();
    const std::int32_t k = words[2];
    const bool counted = k == 0 ? count == 6 : count == 6 + 3 * (k + 1);
    if (k < 0 || k > 11 || !counted) return kBadLayout;
    for (std::int32_t t = 0; t <= (k == 0 ? -1 : k); ++t) {
      const std::int32_t index = words[static_cast<std::size_t>(6 + 3 * t)];
      // The last triple may be empty (index 0); the others name a variable.
      if (index > header_.entries || (index < 1 && t < k) || index < 0) return kBadLayout;
    }
    if (store_) kernel::restore_date_record(words);
    return 0;
  }

  void finish() {
    std::int32_t h = in_.handle();
    if (std::memcmp(&sysmis_, &CMNGLB.SYSMIS, 8) != 0) FSETSM(&h, &sysmis_);
    if (store_ && (highest_ != CMNMCH.HIGHST || lowest_ != CMNMCH.LOWEST)) translate_ranges();
    if (in_.swapped && !types_.empty()) {
      std::int32_t n = static_cast<std::int32_t>(types_.size());
      if (FSetTp(&h, &n, types_.data()) != 0) throw Refused{kTypeMapFailed};
    }
  }

  // SFMCHR: range ends written as the writing machine's lowest or highest
  // value keep that meaning on this machine.
  void translate_ranges() {
    DICGNV(cells(w_));
    const std::int32_t entries = CMNDIC.NENTRY;
    for (std::int32_t v = 1; v <= entries; ++v) {
      DICGET(&v, cells(w_));
      if (CMNDIC.WIDTH != 0 || (CMNDIC.MISCOD != -2 && CMNDIC.MISCOD != -3)) continue;
      bool changed = false;
      if (CMNDIC.MISVAL[0] == lowest_) CMNDIC.MISVAL[0] = CMNMCH.LOWEST, changed = true;
      if (CMNDIC.MISVAL[1] == highest_) CMNDIC.MISVAL[1] = CMNMCH.HIGHST, changed = true;
      if (changed) {
        std::int32_t expected = 0;
        DICPUT(&v, &expected, cells(w_));
      }
    }
  }

  Workspace w_;
  FileReader in_;
  bool store_;
  bool new_set_;
  Header header_;
  std::int32_t variables_ = 0;
  std::int32_t n5_ = 0;
  std::int32_t flag5_ = 0;
  double sysmis_ = 0, highest_ = 0, lowest_ = 0;
  std::vector<std::int32_t> types_;
  std::vector<std::int32_t> widths_;
  std::vector<std::string> replaced_;
};

std::string trimmed(const char* text, std::size_t n) {
  std::string s(text, n);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace

std::int32_t read_system_dictionary(Workspace w, std::int32_t handle, bool store, bool new_set,
                                    bool& is_system, std::int32_t* hdr, char* texts) {
  std::fill(hdr, hdr + 7, 0);
  std::memset(texts, ' ', kTextBytes);
  CMNOFL.SWAPPD.set(false);
  DictionaryReader reader(w, handle, store, new_set);
  return reader.read(is_system, hdr, texts);
}

bool describe_and_read(Workspace w, bool new_set, std::int32_t unit, bool& is_system) {
  if (DSPLRM(&unit) < 7) {
    const std::int32_t page = -1;
    DSPLCK(&unit, &page);
  }
  const std::int32_t two = 2;
  DSPLCK(&unit, &two);
  std::int32_t handle = CMNFIL.HANDLE;
  FINFO2(&handle, CMAFIL.FHNAME);
  {
    // A file in the current folder or below it is named from there, as
    // the user named it.
    std::string name = trimmed(CMNIO.FNAME, sizeof CMNIO.FNAME);
    char here[4096];
    if (getcwd(here, sizeof here) != nullptr) {
      const std::string prefix = std::string(here) + "/";
      if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
        name.erase(0, prefix.size());
    }
    char path[255];
    const std::int32_t pos = 1, n = static_cast<std::int32_t>(std::min<std::size_t>(name.size(), 255)), textpos = 1;
    const std::int32_t width = std::max(CMNGLB.PAGWID - 5, 20);
    std::int32_t len = 0;
    FILFMT(name.data(), &pos, &n, path, sizeof path, &textpos, &width, &len);
    list_line(unit, "File " + std::string(path, static_cast<std::size_t>(std::max(len, 0))));
  }
  std::int32_t hdr[7];
  char texts[kTextBytes];
  const std::int32_t rc = read_system_dictionary(w, handle, true, new_set, is_system, hdr, texts);
  if (rc != 0) {
    kernel::report_error(rc, 2, -4);
    CMNFIL.NCASES = 0;
    return false;
  }
  if (!is_system) return true;
  CMNDIC.NVARS = hdr[0];
  CMNFIL.NCASES = hdr[1];
  CMNGLB.WGTVAR = hdr[2];
  CMNFIL.COMPRS.set(hdr[3] != 0);
  CMNDIC.NENTRY = hdr[4];
  CMNFIL.N5 = hdr[5];
  CMNFIL.FLAG5.set(hdr[6] != 0);
  std::memcpy(CMAFIL.DATE, texts, 9);
  std::memcpy(CMAFIL.TIME, texts + 9, 8);
  std::memcpy(CMAFIL.LABEL, texts + 17, 64);
  const std::string label = trimmed(CMAFIL.LABEL, 64);
  if (!label.empty()) list_line(unit, "   Label:  " + label);
  std::string created = "   Created:  " + std::string(CMAFIL.DATE, 9) + " " + std::string(CMAFIL.TIME, 8) +
                        " - " + number_text(hdr[0]) + " variables";
  if (hdr[1] >= 0) created += " and " + number_text(hdr[1]) + " cases";
  list_line(unit, created);
  return true;
}

bool open_command_file(Workspace w, bool new_set, bool& is_system) {
  is_system = false;
  auto give_up = [] {
    std::int32_t handle = CMNFIL.HANDLE;
    if (handle > 0) FICLOS(&handle);
    CMNFIL.HANDLE = 0;
    return false;
  };
  std::int32_t handle = 0, read = 1, allow_open = 0, extension = 9, rc = 0;
  FILREF(&handle, &read, &allow_open, &extension, &rc);
  if (rc != 0) {
    // Nothing was opened: CMNFIL.HANDLE still names the file read before,
    // which may be the active input, and stays open.
    kernel::report_error(rc, 3, -4);
    CMNFIL.HANDLE = 0;
    return false;
  }
  CMNFIL.HANDLE = handle;
  CMNIO.KIND = 2;
  FOPEN2(&handle, &read, &rc);
  if (rc != 0) {
    kernel::report_file_error(handle, rc, -4);
    return give_up();
  }
  CMNDIC.NENTRY = 0;
  bool ok = describe_and_read(w, new_set, 3, is_system);
  if (ok && !is_system) {
    FRWIND(&handle);
    ok = read_earlier_product_file(w);
  }
  DICGNV(cells(w));
  if (!ok || CMNDIC.NENTRY == 0) return give_up();
  return true;
}

}  // namespace zevo::dict
