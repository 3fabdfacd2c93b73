// The chart file writer; see chart_file.h. Values are written byte by byte
// in little-endian order through a 128-byte buffer, so that a value is never
// split between two writes of the file layer; a piece larger than the buffer
// goes straight to the file after the bytes held (the file is the same).
#include "engine/output/chart_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/blocks/chart_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/output/chart_table.h"
#include "engine/output/chart_settings.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/workspace.h"

namespace zevo::output {
namespace {

// Builds one chart file at a time from state shared in CMNXY and CMNHIR. begin_chart_file opens
// the file and writes its header, the write functions append values, and end_chart_file adds the
// last record and either announces the file or deletes it. Typed values go through write_le to
// write_chart_bytes, which applies the object id filter and fills the buffer, and write_through
// hands full pieces to the file layer. FILEON gates this path: a failed write, a real out of range
// or abandon_chart turns it off, and later writes then do nothing until another file begins.
constexpr std::int32_t kBufferUsed = 128;
constexpr char kHandleName[9] = "zevogrf ";

void report(std::int32_t number, std::int32_t kind, std::int32_t level) {
  kernel::report_error(number, kind, level);
}

// While IDFILT is on, bytes written under a CURID outside 1 to 999 are dropped without a message.
// Code that writes outside an object must turn the filter off first.
bool id_passes() { return !CMNXY.IDFILT || (CMNXY.CURID >= 1 && CMNXY.CURID <= kMaxObjectId); }

// The file layer failed: the file is closed and deleted, writing is off.
void give_up_file(std::int32_t status) {
  report(status, 1, 2);
  report(19182, 4, 1);
  std::int32_t rc = 0;
  FICLOS(&CMNHIR.HANDLE);
  FDELET(&CMNHIR.HANDLE, &rc);
  CMNHIR.OPEN.set(false);
  CMNXY.FILEON.set(false);
  CMNXY.ELEMON.set(false);
}

void write_through(const void* bytes, std::int32_t count) {
  std::int32_t size = 1;
  std::uint8_t compress = 0;
  const std::int32_t status = FBWRTR(&CMNHIR.HANDLE, bytes, &count, &size, &compress);
  if (status != 0) give_up_file(status);
}

void flush() {
  if (CMNXY.BUFPOS <= 1) return;
  const std::int32_t held = CMNXY.BUFPOS - 1;
  // BUFPOS is the one-based place of the next byte, so 1 means empty. It is reset before the
  // write, so a failure does not leave old bytes for the next file.
  CMNXY.BUFPOS = 1;
  write_through(CMNXY.BUF, held);
}

template <typename T>
void write_le(T value) {
  std::array<std::uint8_t, sizeof(T)> bytes;
  std::uint64_t u = 0;
  std::memcpy(&u, &value, sizeof value);
  // The low byte goes first: 0x01020304 leaves as 04 03 02 01. For a 2-byte value the upper six
  // bytes of u stay zero and are not sent.
  for (std::size_t i = 0; i < sizeof value; ++i) bytes[i] = static_cast<std::uint8_t>(u >> (8 * i));
  write_chart_bytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

}  // namespace

void start_chart_writer() {
  start_chart_settings();
  CMNXY.HASOBJ.set(false);
  CMNXY.OVFMSG.set(false);
  CMNXY.OVFLVL = 2;
  CMNXY.TABLE = 0;
  CMNXY.TABSIZ = 0;
  CMNXY.TABSAV = 0;
  CMNXY.TABTWO = 0;
  CMNXY.ALTMSG.set(false);
  CMNXY.TXTLIM = 72;
  CMNXY.LONGLM = 50;
  CMNXY.SHTLIM = 40;
  CMNXY.FILEON.set(false);
  CMNXY.ELEMON.set(false);
  CMNXY.BUFSZ = kBufferUsed;
  CMNXY.BUFPOS = 1;
}

void write_chart_bytes(const void* bytes, std::int32_t count) {
  if (!CMNXY.FILEON || !id_passes()) return;
  // A count of 0 is the request to flush. It comes after the id test, so with the filter on and no
  // valid CURID the held bytes stay where they are.
  if (count == 0) {
    flush();
    return;
  }
  if (count < 0 || bytes == nullptr) return;
  const std::int32_t size = std::clamp(CMNXY.BUFSZ, 1, static_cast<std::int32_t>(sizeof CMNXY.BUF));
  // With 125 bytes held BUFPOS is 126: 3 more give 129, which still fits 128 bytes, while 4 give
  // 130 and flush first.
  if (static_cast<std::int64_t>(CMNXY.BUFPOS) + count > size + 1) flush();
  // The flush may have failed and closed the file, so the flag is tested again before more bytes
  // are taken.
  if (!CMNXY.FILEON) return;
  if (count > size) {
    write_through(bytes, count);
    return;
  }
  std::memcpy(CMNXY.BUF + (CMNXY.BUFPOS - 1), bytes, static_cast<std::size_t>(count));
  CMNXY.BUFPOS += count;
}

void write_chart_int32(std::int32_t value) { write_le(value); }
void write_chart_int16(std::int16_t value) { write_le(value); }

void write_chart_real(double value) {
  if (!CMNXY.FILEON || CMNXY.KILLED) return;
  // The missing value is recognised by its bits as well as by comparison, since a NaN never
  // compares equal. It skips the range test and so cannot end the chart.
  const bool missing = std::memcmp(&value, &CMNGLB.SYSMIS, sizeof value) == 0 || value == CMNGLB.SYSMIS;
  if (!missing && !std::isnan(value)) {
    if (value > CMNMCH.CHRTHI || value < CMNMCH.CHRTLO) {
      // Nothing is reported here; KILLED stays set and end_chart_file gives the message, 19150 +
      // 42 = 19192.
      abandon_chart(-42, false);
      CMNXY.KILLED.set(true);
      return;
    }
    if (value > CMNMCH.TINYLO && value < CMNMCH.TINYHI) value = 0.0;
  }
  write_le(value);
}

void write_chart_text(std::string_view text) {
  if (!CMNXY.ELEMON) return;
  // An empty text still gives its zero byte, so a text of n characters takes n + 1 bytes of the
  // payload.
  if (!text.empty()) write_chart_bytes(text.data(), static_cast<std::int32_t>(text.size()));
  const std::uint8_t zero = 0;
  write_chart_bytes(&zero, 1);
}

// The header takes 12 bytes, and len counts the payload alone. The caller must then write exactly
// len bytes, or a reader stepping by 12 + len loses its place.
void write_element_header(std::int32_t code, std::int32_t id, std::int32_t len) {
  if (!CMNXY.FILEON) return;
  write_chart_int32(code);
  write_chart_int32(id);
  write_chart_int32(len);
}

void abandon_chart(std::int32_t reason, bool show) {
  if (!CMNXY.FILEON) return;
  if (CMNHIR.OPEN) {
    std::int32_t rc = 0;
    FICLOS(&CMNHIR.HANDLE);
    FDELET(&CMNHIR.HANDLE, &rc);
  }
  CMNXY.FILEON.set(false);
  CMNXY.ELEMON.set(false);
  CMNHIR.OPEN.set(false);
  // Reasons are negative, so the subtraction adds: -5 gives message 19155.
  if (show) report(19150 - reason, 1, 2);
}

// Setting 2 asks for character charts in any case, setting 1 just while no chart file is being
// written.
bool low_resolution_wanted() { return CMNHIR.LOWRES == 2 || (CMNHIR.LOWRES == 1 && !CMNXY.FILEON); }

bool begin_chart_file(std::int32_t* w, std::int32_t n) {
  CMNXY.HASOBJ.set(false);
  CMNXY.KILLED.set(false);
  CMNXY.TABSAV = CMNXY.TABTWO = CMNXY.TABLE = CMNXY.TABSIZ = 0;
  CMNHIR.WROTE.set(false);
  CMNXY.LAST = CMNHIR.COUNT;
  CMNXY.FIRST = CMNHIR.COUNT + 1;
  CMNXY.CURID = 0;
  CMNXY.FILEON.set(false);
  CMNXY.ELEMON.set(false);
  CMNXY.OVFMSG.set(false);
  CMNXY.OVFLVL = 2;
  if (CMNHIR.NOTICE) {
    report(19181, 1, 2);
    CMNHIR.NOTICE.set(false);
  }
  // A file an earlier procedure left unfinished was never announced: it goes,
  // so that its handle can name the new one.
  if (CMNHIR.OPEN && CMNHIR.HANDLE >= 1 && CMNHIR.HANDLE <= kMaxObjectId) {
    std::int32_t rc = 0;
    FDELET(&CMNHIR.HANDLE, &rc);
    CMNHIR.OPEN.set(false);
  }
  // Having no file is not an error here: the caller gets true, and the writers do nothing because
  // FILEON is off.
  if (!CMNHIR.HIGHRS || CMNHIR.COUNT >= kMaxObjectId) return true;

  CMNXY.FILEON.set(true);
  if (!allocate_chart_table(w, n)) {
    report(19151, 1, 2);
    CMNXY.FILEON.set(false);
    return false;
  }
  CMNXY.TABSAV = CMNXY.TABLE;
  CMNXY.BUFPOS = 1;
  CMNXY.BUFSZ = kBufferUsed;

  // NWORDS holds the length of the record in words, so it is kept and the words after it are
  // cleared. The clamp keeps a bad count from running past the record.
  std::memset(reinterpret_cast<char*>(&CMNIO) + sizeof CMNIO.NWORDS, 0,
              static_cast<std::size_t>(std::clamp(CMNIO.NWORDS, 0, blocks::kInfoRecordWords)) * 4);
  std::memset(CMNIO.STDNAM, ' ', sizeof CMNIO.STDNAM);
  std::memset(CMNIO.RECFM, ' ', sizeof CMNIO.RECFM);
  CMNIO.SCRTCH = -1;
  FTNAME();
  CMNHIR.HANDLE = 0;
  std::memcpy(CMAHIR.HDLNAM, kHandleName, 8);
  std::int32_t flag = 0, rc = 0;
  FDEFIN2(&CMNHIR.HANDLE, CMAHIR.HDLNAM, &flag, &rc);
  if (rc == 0) {
    CMNIO.KIND = 2;
    std::int32_t mode = 2;
    FOPEN2(&CMNHIR.HANDLE, &mode, &rc);
  }
  bool ok = true;
  if (rc != 0) {
    CMNHIR.OPEN.set(false);
    report(19182, 1, 2);
    // Without a file the table is not needed, and XYENDF would keep it.
    free_chart_table(w, CMNXY.TABSAV);
    CMNXY.FILEON.set(false);
    ok = false;
  } else {
    CMNHIR.OPEN.set(true);
    std::int32_t chained = 0;
    FCLCHN(w, &CMNHIR.HANDLE, &chained);
    if (chained != 0) report(chained, 1, 3);
  }
  CMNXY.ELEMON = CMNXY.FILEON;
  // The header belongs to no object and CURID is 0, so the filter would drop it. If the open
  // failed, FILEON is off and these writes do nothing.
  CMNXY.IDFILT.set(false);
  CMNXY.CURID = 0;
  write_chart_int32(kChartMark);
  write_chart_int32(kChartLevel);
  write_chart_int32(CMNHIR.HDRW3);
  write_chart_int32(CMNHIR.HDRW4);
  CMNXY.IDFILT.set(true);
  return ok;
}

void end_chart_file(std::int32_t* w) {
  // The tables are freed ahead of the early returns, so a chart given up midway still returns its
  // workspace.
  free_chart_table(w, CMNXY.TABSAV);
  free_chart_table(w, CMNXY.TABTWO);
  if (CMNXY.KILLED) report(19192, 1, 2);
  if (!CMNXY.FILEON || !CMNHIR.OPEN) return;
  // LAST starts one below FIRST, so a file without objects gives 0; ids 5 to 7 give 3.
  const std::int32_t n = CMNXY.LAST - CMNXY.FIRST + 1;
  // The end record and the flush both run with object id 0, so the filter has to be off for them
  // to reach the file.
  CMNXY.IDFILT.set(false);
  write_element_header(220, 0, 4);
  write_chart_int32(n);
  if (n > 0) CMNHIR.WROTE.set(true);
  CMNXY.CURID = 0;
  write_chart_bytes(nullptr, 0);
  if (!CMNXY.FILEON) return;  // the flush failed: the file is gone
  char name[8];
  FINFO2(&CMNHIR.HANDLE, name);
  FICLOS(&CMNHIR.HANDLE);
  // FNAME is padded with blanks and has no ending zero; the path is cut after its last nonblank,
  // and an all-blank name gives an empty path.
  const std::string_view full(CMNIO.FNAME, sizeof CMNIO.FNAME);
  const auto end = full.find_last_not_of(' ');
  const std::string_view path = full.substr(0, end == std::string_view::npos ? 0 : end + 1);
  if (CMNXY.HASOBJ && n >= 1) {
    std::int32_t type = IPCT_CHART, flags = 0, extra = -1;
    auto length = static_cast<std::int32_t>(path.size());
    IPCPUT(&type, &flags, &length, path.data(), &extra);
  } else {
    std::int32_t rc = 0;
    FDELET(&CMNHIR.HANDLE, &rc);
  }
  CMNHIR.OPEN.set(false);
  CMNXY.HASOBJ.set(false);
  // The file is finished: nothing more may reach its handle.
  CMNXY.FILEON.set(false);
  CMNXY.ELEMON.set(false);
}

}  // namespace zevo::output
