// The SYLK chart file; see sylk_file.h. Records go through the file layer's
// text records (FCPMV), one per line.
#include "engine/output/sylk_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/timeseries_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/integer_text.h"
#include "engine/output/number_encoder.h"
#include "engine/output/output_lines.h"
#include "zevo/files.h"

namespace zevo::output {
namespace {

constexpr std::size_t kCellLine = 80;
constexpr std::size_t kHeaderLine = 256;
constexpr std::size_t kRecord = 256;
constexpr std::int32_t kNoSylkFile = 15055;
constexpr std::string_view kPath = "ZEVO.SLK";

// Handles run from 1 to 999, so the 0 stored when no file could be defined fails this test.
bool valid_handle(std::int32_t h) { return h >= 1 && h <= 999; }

// A semicolon separates fields in SYLK, so one inside a text is written twice: a;b becomes a;;b.
std::string doubled(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == ';') out += ';';
  }
  return out;
}

std::string number(std::int32_t n) { return std::string(kernel::IntegerText(n).view()); }

// Column first, then row, the reverse of the cell writers' parameters: column 3, row 1 gives
// C;X3;Y1;K.
std::string cell_start(std::int32_t col, std::int32_t row) { return "C;X" + number(col) + ";Y" + number(row) + ";K"; }

// RECORD cut to the line it is built in.
void write_in_line(std::int32_t file, std::string record, std::size_t line) {
  if (record.size() > line) record.resize(line);
  write_sylk_record(file, record);
}

void clear_info_record() {
  // NWORDS itself is kept, as the clearing starts behind it, and the clamp holds it to the
  // record's size. The character fields must be blanked afterwards, or this would zero them again.
  std::memset(reinterpret_cast<char*>(&CMNIO) + sizeof CMNIO.NWORDS, 0,
              static_cast<std::size_t>(std::clamp(CMNIO.NWORDS, 0, blocks::kInfoRecordWords)) * 4);
  std::memset(CMNIO.STDNAM, ' ', sizeof CMNIO.STDNAM);
  std::memset(CMNIO.RECFM, ' ', sizeof CMNIO.RECFM);
  std::memset(CMNIO.FNAME, ' ', sizeof CMNIO.FNAME);
}

}  // namespace

void define_sylk_handle() {
  // The path is looked up first, and KIND then decides: above 0 the handle is dropped, below 0 a
  // new one is defined, and at 0 the handle found is kept.
  std::int32_t handle = 0, len = static_cast<std::int32_t>(kPath.size());
  FINFO3(&handle, kPath.data(), &len);
  CMNTIM.CHART_FILE = handle;
  if (CMNIO.KIND > 0) {
    CMNTIM.CHART_FILE = 0;
  } else if (CMNIO.KIND < 0) {
    // Clearing comes before the name is copied, so the name ends in blanks and nothing of the
    // lookup remains in the record.
    clear_info_record();
    std::memcpy(CMNIO.FNAME, kPath.data(), kPath.size());
    std::int32_t fresh = 0, flag = 0, rc = 0;
    FDEFIN2(&fresh, " HRGSLK ", &flag, &rc);
    // A failed definition leaves 0, which open_sylk_file later reports as no file.
    CMNTIM.CHART_FILE = rc == 0 ? fresh : 0;
  }
}

std::int32_t open_sylk_file(std::int32_t* w) {
  std::int32_t file = CMNTIM.CHART_FILE;
  // Reports the missing file and gives 0, the handle for which the record writer and
  // close_sylk_file do nothing, so callers can go on without a test.
  const auto none = [] {
    kernel::report_error(kNoSylkFile, 2, 2);
    return 0;
  };
  if (!valid_handle(file)) return none();
  char name[8];
  FINFO2(&file, name);
  if (CMNIO.KIND == -1) return none();
  if (CMNIO.KIND != 0) FICLOS(&file);
  // The record format is set between FINFO2, whose result is tested above, and FOPEN2, which opens
  // the file.
  CMNIO.KIND = 1;
  CMNIO.LRECL = static_cast<std::int32_t>(kRecord);
  std::memcpy(CMNIO.RECFM, "V ", 2);
  std::int32_t mode = 2, rc = 0;
  FOPEN2(&file, &mode, &rc);
  if (rc != 0) {
    // Two messages follow a failed open: its own code first, then the general one from none().
    kernel::report_error(rc, 1, 2);
    return none();
  }
  std::int32_t chained = 0;
  FCLCHN(w, &file, &chained);
  // A failure here is only reported; the file is open and is used all the same.
  if (chained != 0) kernel::report_error(chained, 1, 3);
  // A SYLK file has to begin with its ID record.
  write_sylk_record(file, "ID;PMC");
  return file;
}

void write_sylk_record(std::int32_t file, std::string_view record) {
  if (file == 0) return;
  std::array<char, kRecord> line;
  // Longer records are cut to the 256 characters of LINE, the same length that was set when the
  // file was opened.
  auto len = static_cast<std::int32_t>(std::min(record.size(), line.size()));
  std::copy_n(record.begin(), len, line.begin());
  FCPMV(&file, line.data(), &len);
}

void write_series_header(std::int32_t n, std::string_view name, std::string_view label1,
                         std::string_view label2, bool flag1, bool flag2, std::int32_t file) {
  // Each series takes two columns: series 3 gets 5 and 6. Row 1 holds the description in the first
  // of them, row 2 a label in both.
  const std::int32_t c1 = 2 * n - 1, c2 = 2 * n;
  // The pieces stand inside one quoted text, so their semicolons are written doubled, just as
  // doubled() does for the name.
  std::string first = "C;X" + number(c1) + ";Y1;K\"MC;;M9" + (flag1 ? ";;TA" : ";;TN");
  if (flag2) first += ";;I";
  first += ";;N" + doubled(name) + "\"";
  write_in_line(file, first, kHeaderLine);
  const std::string joined1 = std::string(name) + "." + std::string(label1);
  const std::string joined2 = std::string(name) + "." + std::string(label2);
  write_in_line(file, "C;X" + number(c1) + ";Y2;K\"" + doubled(joined1.substr(0, kHeaderLine)) + "\"", kHeaderLine);
  write_in_line(file, "C;X" + number(c2) + ";Y2;K\"" + doubled(joined2.substr(0, kHeaderLine)) + "\"", kHeaderLine);
}

void write_text_cell(std::string_view text, std::int32_t row, std::int32_t col, std::int32_t file) {
  write_in_line(file, cell_start(col, row) + "\"" + doubled(text.substr(0, std::min(text.size(), kCellLine))) + "\"",
                kCellLine);
}

void write_number_cell(double value, bool missing, std::int32_t row, std::int32_t col, std::int32_t file) {
  if (missing) {
    // A missing value gives a record such as * C;X2;Y5;K* and VALUE is not looked at.
    write_in_line(file, "* " + cell_start(col, row) + "*", kCellLine);
    return;
  }
  std::array<char, 19> field;
  encode_number(value, field, 6, 0.001, NanSpelling::kMixedCase);
  std::string_view text(field.data(), field.size());
  // Without a nonblank character the search gives npos; the minimum then removes the whole field
  // and no more.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  // The encoder drops the zero before the point, so .125 is written as 0.125.
  write_in_line(file, cell_start(col, row) + (text.starts_with('.') ? "0" : "") + std::string(text), kCellLine);
}

void write_chart_description(std::int32_t file, std::int32_t n, std::string_view title, bool flagc,
                             bool flagb, bool flaga, std::int32_t v) {
  const std::string_view axis[5] = {"GY;J2;T2;F1", "GT;F11", "GN;P1;F11", "GN;F11", "GN;F11"};
  const auto all = [file](std::initializer_list<std::string_view> records) {
    for (std::string_view r : records) write_sylk_record(file, r);
  };
  all({"GS;I1;R1;C1"});
  write_sylk_record(file, "GC;F100001;T2;A2;D" + number(n));
  all({"GM", "GL", "GF;F1111", "GN;F11", "GM", "GM", "GX"});
  // The same five axis records are written for both axes.
  for (int twice = 0; twice < 2; ++twice)
    for (std::string_view r : axis) write_sylk_record(file, r);
  all({"GR;F1111100"});
  write_sylk_record(file, "GI;C1;F000;I" + number(v));
  all({"GF;F1111", "GN;F11", "GM", "GM", "GD;T3;S1;F11", "GT;F11", "GF;F1111", "GN;P1;F11", "GM", "GM"});
  write_sylk_record(file, flaga ? "GN;P1;F10" : "GN;P0;F10");
  write_sylk_record(file, flagb ? "GN;P1;F10" : "GN;P0;F10");
  write_in_line(file, "GA;F0000;V1;T\"" + std::string(title) + "\"", kRecord);
  all({"GP;F01;O1", "GT;S36;F11", "GW;S1;F1", "GN;F11", "GF;F1111", "GN;F11", "GM", "GM", "GP;F10", "GM"});
  write_sylk_record(file, flagc ? "GA;F0010;V1" : "GA;F1010;V1");
  // Three more groups; the last has no closing GA record.
  const std::string_view groups[3] = {"GP;F01;O3", "GP;F01;O4", "GP;F01;O4"};
  // The groups differ in their first record, and the second and third share even that, so the
  // order alone tells them apart.
  for (int g = 0; g < 3; ++g) {
    write_sylk_record(file, groups[g]);
    all({"GT;F11", "GW;S1;F1", "GN;F11", "GF;F1111", "GN;F11", "GM", "GM", "GP;F10", "GM"});
    if (g < 2) write_sylk_record(file, "GA;F0010;V1");
  }
  // One record for each series, numbered from 1; N also stands in the GC record near the top, so
  // both must come from the same count.
  for (std::int32_t k = 1; k <= n; ++k) write_sylk_record(file, "GZ;I" + number(k));
  all({"GE;M0;F0011000", "GN;W1;F11"});
}

void close_sylk_file(std::int32_t file, bool valid) {
  if (file == 0) return;
  // The E record ends a SYLK file, so nothing may be written between it and the close.
  write_sylk_record(file, "E");
  FICLOS(&file);
  // The two lines below advance by 2 and 1, which makes the 3 asked for here.
  make_room(3);
  const std::string_view written = "Graphics data and commands were written to";
  print_line_upper(CMNGLB.LSTHDL, 2, written, static_cast<std::int32_t>(written.size()));
  std::int32_t handle = CMNTIM.CHART_FILE;
  std::string spec;
  if (valid_handle(handle)) {
    char name[8];
    // FINFO2 must run before FNAME is read, because the record may still describe another file.
    // Without a valid handle the line is printed empty.
    FINFO2(&handle, name);
    spec = kernel::fit_file_specification({CMNIO.FNAME, sizeof CMNIO.FNAME}, 80);
  }
  print_line_upper(CMNGLB.LSTHDL, 1, spec, static_cast<std::int32_t>(spec.size()));
  // The file stays in place when the data were not valid; the listing only warns about it.
  if (!valid) {
    make_room(1);
    const std::string_view note = "The SYLK file which was created is not valid. It should not be used.";
    print_line_upper(CMNGLB.LSTHDL, 1, note, static_cast<std::int32_t>(note.size()));
  }
}

}  // namespace zevo::output
