// Writes the header and dictionary records of a system file from the active
// dictionary (SVDICR, VLBSAV), puts the case count into the header once the
// cases are written (SVNCAS), and opens a file to tell whether it is a
// system file (SFOPRD). The layout is in system_file_format.h; the reader
// is system_file_reader.cc.
#include "engine/dictionary/system_file_writer.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/kernel/time_series_hooks.h"
#include "engine/dictionary/dictionary_store.h"
#include "engine/dictionary/system_file_format.h"
#include "engine/dictionary/value_labels.h"
#include "engine/dictionary/variable_sets.h"
#include "engine/files/binary_records.h"
#include "engine/files/file_handles.h"
#include "engine/kernel/error_report.h"
#include "zevo/clock.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/listing.h"
#include "zevo/output.h"
#include "zevo/system_files.h"

namespace zevo::dict {

using namespace sysfile;

namespace {

constexpr std::int32_t kVariableLabelCut = 5317;
constexpr std::int32_t kValueLabelCut = 5318;
constexpr std::int32_t kValueLabelWrite = 5321;
constexpr std::int32_t kDocumentPieceLines = 10;
constexpr std::int32_t kLabelPieceUnits = 7;

// The records go to the file through FBWRTR, one call per piece; the first
// failure is kept and every later write does nothing.
class RecordSink {
 public:
  explicit RecordSink(std::int32_t handle) : handle_(handle) {}
  bool write(const void* data, std::size_t bytes) {
    if (rc_ != 0) return false;
    if (bytes == 0) return true;
    std::int32_t count = static_cast<std::int32_t>(bytes), size = 1;
    std::uint8_t raw = 0;
    rc_ = FBWRTR(&handle_, data, &count, &size, &raw);
    return rc_ == 0;
  }
  bool words(std::initializer_list<std::int32_t> values) {
    std::array<unsigned char, 64> buf{};
    std::size_t n = 0;
    for (std::int32_t v : values) put_int32(buf.data() + 4 * n++, v);
    return write(buf.data(), 4 * n);
  }
  std::int32_t rc() const { return rc_; }
  void set_rc(std::int32_t rc) { if (rc_ == 0) rc_ = rc; }
  std::int32_t handle() const { return handle_; }

 private:
  std::int32_t handle_;
  std::int32_t rc_ = 0;
};

void summary_lines(const char* date, const char* time, bool compress) {
  const std::int32_t unit = 3, three = 3, two = 2;
  DSPLCK(&unit, &three);
  std::string line = "Time stamp on saved file:  ";
  line.append(date, 9).append(" ").append(time, 8);
  std::int32_t length = static_cast<std::int32_t>(line.size());
  DSPLST(&unit, &two, line.data(), length, &length);
  char number[16];
  const std::int32_t room = sizeof number, first = 1;
  std::int32_t len = 0;
  line = "File contains ";
  ENCDLC(&CMNDIC.NVARS, number, &room, &first, &len);
  line.append(number, static_cast<std::size_t>(len)).append(" variables, ");
  const std::int32_t bytes = 8 * CMNDIC.NENTRY;
  ENCDLC(&bytes, number, &room, &first, &len);
  line.append(number, static_cast<std::size_t>(len)).append(" bytes per case");
  if (compress) line += " before compression";
  length = static_cast<std::int32_t>(line.size());
  DSPLST(&unit, &two, line.data(), length, &length);
}

std::array<unsigned char, kHeaderBytes> header_bytes(bool compress, const char* date,
                                                     const char* time) {
  std::array<unsigned char, kHeaderBytes> h;
  h.fill(' ');
  std::memcpy(h.data(), kMagic, 4);
  static constexpr char kProduct[] = "@(#) ZEVO DATA FILE MS WINDOWS Release 6.0";
  std::memcpy(h.data() + 4, kProduct, sizeof kProduct - 1);
  put_int32(h.data() + 64, kLayout);
  put_int32(h.data() + 68, CMNDIC.NENTRY);
  put_int32(h.data() + 72, compress ? 1 : 0);
  put_int32(h.data() + 76, CMNGLB.WGTVAR);
  put_int32(h.data() + kCaseCountOffset, -1);
  put_double(h.data() + 84, kBias);
  std::memcpy(h.data() + 92, date, 9);
  std::memcpy(h.data() + 101, time, 8);
  std::memcpy(h.data() + 109, CMAFIL.LABEL, 64);
  return h;
}

// The variable label at CMNDIC.VRLPOS as the file holds it: its length
// (cut to 120 with a warning) and its text in whole words.
std::vector<unsigned char> label_record() {
  std::int32_t file = CMNGLB.LABFIL, pos = CMNDIC.VRLPOS, one = 1, four = 4;
  FVPNT(&file, &pos);
  unsigned char length_bytes[4];
  FVRDXN(&file, length_bytes, &one, &four);
  std::int32_t stored;
  std::memcpy(&stored, length_bytes, 4);
  std::int32_t n = stored;
  if (n < 0 || n > kFileVariableLabel) {
    kernel::report_error(kVariableLabelCut, 2, 2);
    n = std::clamp(n, 0, kFileVariableLabel);
  }
  std::vector<unsigned char> out(4 + static_cast<std::size_t>((n + 3) / 4) * 4, ' ');
  put_int32(out.data(), n);
  // A stored length below 0 leaves no text to read.
  if (stored > 0) {
    std::int32_t words = (n + 3) / 4;
    FVRDXN(&file, out.data() + 4, &words, &four);
  }
  return out;
}

void write_entries(Workspace w, RecordSink& sink) {
  for (std::int32_t v = 1; v <= CMNDIC.NENTRY && sink.rc() == 0; ++v) {
    DICGET(&v, cells(w));
    std::vector<unsigned char> label;
    if (CMNDIC.VRLPOS != 0) label = label_record();
    const std::int32_t count = std::abs(CMNDIC.MISCOD) <= 3 ? std::abs(CMNDIC.MISCOD) : 0;
    std::array<unsigned char, 32> fixed{};
    put_int32(fixed.data(), kVariableRecord);
    put_int32(fixed.data() + 4, CMNDIC.WIDTH);
    put_int32(fixed.data() + 8, label.empty() ? 0 : 1);
    put_int32(fixed.data() + 12, count == 0 ? 0 : CMNDIC.MISCOD);
    put_int32(fixed.data() + 16, CMNDIC.PRTFMT);
    put_int32(fixed.data() + 20, CMNDIC.WRTFMT);
    std::memcpy(fixed.data() + 24, CMADIC.NAME, 8);
    sink.write(fixed.data(), fixed.size());
    sink.write(label.data(), label.size());
    sink.write(CMNDIC.MISVAL, 8 * static_cast<std::size_t>(count));
  }
}

// Writes the pairs of the set at CMNDIC.VLSPOS (CMNDIC.VLSCNT of them) as
// they are stored, a label over 60 characters cut with a warning.
void write_pairs(RecordSink& sink) {
  std::int32_t file = CMNGLB.LABFIL, pos = CMNDIC.VLSPOS;
  if (CMNDIC.VLSCNT > 0) FVPNT(&file, &pos);
  bool warned = false;
  for (std::int32_t i = 0; i < CMNDIC.VLSCNT && sink.rc() == 0; ++i) {
    std::array<unsigned char, 8 * kLabelPieceUnits> piece{};
    std::int32_t two = 2, eight = 8;
    FVRDXN(&file, piece.data(), &two, &eight);
    const std::int32_t stored = piece[8];
    std::int32_t units = pair_units(stored);
    std::vector<unsigned char> pair(8 * static_cast<std::size_t>(units));
    std::memcpy(pair.data(), piece.data(), 16);
    if (units > 2) {
      std::int32_t rest = units - 2;
      FVRDXN(&file, pair.data() + 16, &rest, &eight);
    }
    if (stored > kFileValueLabel) {
      if (!warned) kernel::report_error(kValueLabelCut, 2, 2);
      warned = true;
      pair[8] = static_cast<unsigned char>(kFileValueLabel);
      units = pair_units(kFileValueLabel);
      pair.resize(8 * static_cast<std::size_t>(units));
    }
    for (std::int32_t done = 0; done < units && sink.rc() == 0; done += kLabelPieceUnits) {
      const std::int32_t n = std::min(kLabelPieceUnits, units - done);
      if (!sink.write(pair.data() + 8 * done, 8 * static_cast<std::size_t>(n)))
        sink.set_rc(kValueLabelWrite);
    }
  }
}

void write_value_labels(Workspace w, RecordSink& sink, std::int32_t per_piece) {
  if (!load_active_block(w, 413)) return;
  const std::int32_t sets = CMNICB.VLUSED;
  const std::int32_t entries = CMNDIC.NENTRY;
  std::vector<std::int32_t> set_of(static_cast<std::size_t>(std::max(entries, 0)));
  for (std::int32_t v = 1; v <= entries; ++v) {
    DICGET(&v, cells(w));
    set_of[static_cast<std::size_t>(v - 1)] = CMNDIC.VLSNUM;
  }
  for (std::int32_t j = 1; j <= sets && sink.rc() == 0; ++j) {
    std::vector<std::int32_t> users;
    for (std::int32_t v = 1; v <= entries; ++v)
      if (set_of[static_cast<std::size_t>(v - 1)] == j) users.push_back(v);
    if (users.empty()) continue;
    CMNDIC.VLSNUM = j;
    VLBGDE(cells(w));
    sink.words({kValueLabelRecord, CMNDIC.VLSCNT});
    write_pairs(sink);
    sink.words({kLabelVariablesRecord, static_cast<std::int32_t>(users.size())});
    for (std::size_t at = 0; at < users.size() && sink.rc() == 0; at += static_cast<std::size_t>(per_piece)) {
      const std::size_t n = std::min(users.size() - at, static_cast<std::size_t>(per_piece));
      std::vector<unsigned char> piece(4 * n);
      for (std::size_t i = 0; i < n; ++i) put_int32(piece.data() + 4 * i, users[at + i]);
      sink.write(piece.data(), piece.size());
    }
  }
  CMNDIC.VLSNUM = 0;
}

void write_type5(RecordSink& sink) {
  const std::int32_t n = CMNFIL.N5;
  // Only 64 words are kept: a larger count carried over from a file read
  // is written with zero words after them.
  std::vector<unsigned char> rec(12 + 4 * static_cast<std::size_t>(std::max(n, 0)), 0);
  put_int32(rec.data(), kType5Record);
  put_int32(rec.data() + 4, n);
  put_int32(rec.data() + 8, CMNFIL.FLAG5 ? 1 : 0);
  for (std::int32_t i = 0; i < std::min(n, 64); ++i) put_int32(rec.data() + 12 + 4 * i, CMNFIL.LIST5[i]);
  sink.write(rec.data(), rec.size());
}

void write_documents(Workspace w, RecordSink& sink) {
  std::vector<std::pair<std::int32_t, std::int32_t>> lines;
  std::int32_t pos = 0, len = 0;
  for (std::int32_t n = 1; QDIDGT(&n, &pos, &len, cells(w)); ++n) lines.emplace_back(pos, len);
  if (lines.empty()) return;
  sink.words({kDocumentRecord, static_cast<std::int32_t>(lines.size())});
  std::int32_t file = CMNGLB.LABFIL;
  for (std::size_t at = 0; at < lines.size() && sink.rc() == 0; at += kDocumentPieceLines) {
    const std::size_t n = std::min<std::size_t>(lines.size() - at, kDocumentPieceLines);
    std::vector<unsigned char> piece(static_cast<std::size_t>(kDocumentLineBytes) * n, ' ');
    for (std::size_t i = 0; i < n; ++i) {
      std::int32_t where = lines[at + i].first;
      std::int32_t count = std::clamp(lines[at + i].second, 0, kDocumentLineBytes), one = 1;
      FVPNT(&file, &where);
      if (count > 0) FVRDXN(&file, piece.data() + kDocumentLineBytes * i, &count, &one);
    }
    sink.write(piece.data(), piece.size());
  }
}

void write_machine_records(RecordSink& sink) {
  sink.words({kGeneralRecord, kReleaseSubtype, 4, 8, 6, 0, 0, 720, 1, 1, 2, 2});
  std::array<unsigned char, 16 + 24> rec{};
  put_int32(rec.data(), kGeneralRecord);
  put_int32(rec.data() + 4, kMachineSubtype);
  put_int32(rec.data() + 8, 8);
  put_int32(rec.data() + 12, 3);
  put_double(rec.data() + 16, CMNGLB.SYSMIS);
  put_double(rec.data() + 24, CMNMCH.HIGHST);
  put_double(rec.data() + 32, CMNMCH.LOWEST);
  sink.write(rec.data(), rec.size());
}

// SVDATE: the date definition of the time-series facility, when one is in
// effect, each variable numbered by its name in the dictionary written: a
// file of some variables only (XSAVE's KEEP) holds them at other places. A
// file that lacks one of the numeric date variables gets no record; its
// dates come from the names it holds, as for any file without one.
std::int32_t write_date_record(Workspace w, std::int32_t handle) {
  std::vector<std::int32_t> words = kernel::date_record_words();
  if (words.empty()) return 0;
  for (std::size_t at = 6; at + 2 < words.size(); at += 3) {
    const std::int32_t id = words[at + 1];
    const bool text = id == blocks::kDateComponents;  // DATE_, the last triple
    if (text && words[at] == 0) continue;
    if (id < 1 || id > blocks::kDateComponents) return 0;
    words[at] = search_name(w, CMATGT.COMP_NAME[id]);
    if (words[at] == 0 && !text) return 0;
  }
  RecordSink sink(handle);
  std::vector<unsigned char> rec(16 + 4 * words.size());
  put_int32(rec.data(), kGeneralRecord);
  put_int32(rec.data() + 4, kDateSubtype);
  put_int32(rec.data() + 8, 4);
  put_int32(rec.data() + 12, static_cast<std::int32_t>(words.size()));
  for (std::size_t i = 0; i < words.size(); ++i) put_int32(rec.data() + 16 + 4 * i, words[i]);
  sink.write(rec.data(), rec.size());
  return sink.rc();
}

}  // namespace

std::int32_t write_dictionary(Workspace w, std::int32_t handle, const SaveOptions& options) {
  char date[9], time[8];
  CCLOCK(date, sizeof date, time, sizeof time);
  DICGNV(cells(w));
  summary_lines(date, time, options.compress);
  RecordSink sink(handle);
  const auto header = header_bytes(options.compress, date, time);
  if (!sink.write(header.data(), header.size())) return sink.rc();
  double bias = kBias;
  FSETBS(&handle, &bias);
  write_entries(w, sink);
  if (sink.rc() == 0) write_value_labels(w, sink, 100);
  if (sink.rc() == 0 && CMNFIL.N5 != 0) write_type5(sink);
  if (sink.rc() == 0 && !options.no_documents) write_documents(w, sink);
  if (sink.rc() == 0) write_machine_records(sink);
  if (sink.rc() == 0 && options.variable_sets) {
    if (std::int32_t rc = save_variable_sets(handle); rc != 0) {
      if (rc == 1209) return rc;  // the file itself failed
      kernel::report_error(rc, 2, 2);
    }
  }
  if (sink.rc() == 0 && options.date_record) {
    if (std::int32_t rc = write_date_record(w, handle); rc != 0) {
      if (rc == 1209) return rc;
      kernel::report_error(rc, 2, 2);
    }
  }
  if (sink.rc() == 0) sink.words({kEndRecord, 0});
  return sink.rc();
}

std::int32_t write_value_label_records(Workspace w, std::int32_t handle, std::int32_t per_piece) {
  RecordSink sink(handle);
  DICGNV(cells(w));
  write_value_labels(w, sink, std::max(per_piece, 1));
  return sink.rc();
}

void write_case_count(std::int32_t handle, std::int32_t ncases) {
  unsigned char bytes[4];
  put_int32(bytes, ncases);
  // A file still being written gets its count before it is closed and put
  // in place of the file of its name.
  if (files::rewrite_pending_bytes(handle, kCaseCountOffset, bytes, 4)) {
    FICLOS(&handle);
    return;
  }
  // A file written aside whose count or cases could not be written is not
  // whole: it goes (the file of its name stays as it was) and the command
  // fails. The old file's header is not touched.
  if (files::written_aside(handle)) {
    constexpr std::int32_t kNotWrittenOut = 1276;
    kernel::report_file_error(handle, kNotWrittenOut, -4);
    files::discard_written_file(handle);
    return;
  }
  char name[8];
  FINFO2(&handle, name);
  if (CMNIO.KIND == -1) return;
  FICLOS(&handle);
  const std::int32_t saved_lrecl = CMNIO.LRECL;
  CMNIO.LRECL = 84;
  CMNIO.KIND = 5;
  std::int32_t mode = 4, rc = 0;
  FOPEN2(&handle, &mode, &rc);
  CMNIO.LRECL = saved_lrecl;
  if (rc != 0) return;
  std::array<unsigned char, 84> record{};
  std::int32_t len = 84, one = 1, recno = 1;
  std::uint8_t eof = 0;
  FDREAD(&handle, record.data(), &len, &one, &recno, &eof);
  if (!eof) {
    std::memcpy(record.data() + kCaseCountOffset, bytes, 4);
    FDUPDT(&handle, record.data(), &len, &one, &recno);
  }
  FICLOS(&handle);
}

std::int32_t open_for_reading(std::int32_t handle, bool& is_system) {
  is_system = false;
  char name[8];
  FINFO2(&handle, name);
  if (CMNIO.KIND == -1) return 5257;
  if (CMNIO.KIND != 0) return 5258;
  std::uint8_t exists = 0;
  FVERFY(&handle, &exists);
  if (!exists) return 5259;
  CMNIO.KIND = 2;
  std::int32_t mode = 1, rc = 0;
  FOPEN2(&handle, &mode, &rc);
  if (rc != 0) {
    std::int32_t level = 3;
    FIOER1(&handle, &rc, &level);
    return rc;
  }
  char magic[4];
  std::int32_t four = 4, one = 1;
  std::uint8_t raw = 0, eof = 0;
  FBREAD(&handle, magic, &four, &one, &raw, &eof);
  if (eof) {
    FICLOS(&handle);
    return 5260;
  }
  is_system = std::memcmp(magic, kMagic, 4) == 0;
  FRWIND(&handle);
  return 0;
}

void start_file_blocks() {
  CMNFIL.NCASES = CMNFIL.HANDLE = CMNFIL.N5 = 0;
  CMNFIL.COMPRS.set(false);
  CMNFIL.FLAG5.set(false);
  blocks::blank(CMAFIL.LABEL);
  blocks::blank(CMAFIL.DATE);
  blocks::blank(CMAFIL.TIME);
}

}  // namespace zevo::dict
