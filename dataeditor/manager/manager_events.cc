// The data manager's share of the engine's events: the system-missing
// value, the filter variable and the USE range, the dictionary lock, and
// the engine's request for the editor's data, answered by sending every
// case in chunks of at most 250 values. With the filter and the USE range
// it tells the grid whether a case is selected.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>

#include "dataeditor/editor_instance.h"
#include "dataeditor/manager/data_manager.h"
#include "platform/toolkit/toolkit.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid::manager {

// Holds 0.0 until event 26 brings a payload of at least 8 bytes, and fdm_reset puts it back to
// 0.0. fdm_sysmis_known tells the two states apart.
double fdm_sysmis = 0.0;

namespace {

// This sizes the three arrays of UseTable and the values array in fdm_case_selected. The clamp on
// the count in event 67 keeps the loops over them within bounds.
constexpr int kMostUseEntries = 10;
constexpr long kMostTraceBytes = 1 << 20;

// Each end of the range is either a case number or, when its by_date flag is set, a row of values
// compared entry by entry with the case's variables at position[].
struct UseTable {
  int count = 0;
  bool start_given = false, end_given = false, start_by_date = false, end_by_date = false;
  std::int32_t start_case = 0, end_case = 0;
  double start[kMostUseEntries] = {}, end[kMostUseEntries] = {};
  std::int32_t position[kMostUseEntries] = {};
};

// A trace of -2 means that the setting has not been asked for yet.
struct State {
  int trace = -2;
  bool sysmis_known = false;
  std::int32_t filter = 0;
  UseTable use;
};
State& state() {
  static State s;
  return s;
}

// A field that runs past the payload reads as zero, so short payloads need no checks in the
// callers. With 12 bytes, a 4-byte field at offset 10 gives 0. The memcpy is needed because
// offsets such as 6 and 17 are not aligned for their types.
template <class T>
T at(const std::uint8_t* data, std::size_t size, std::size_t offset) {
  T v{};
  if (data && offset + sizeof(T) <= size) std::memcpy(&v, data + offset, sizeof(T));
  return v;
}

// An empty result means there is no usable directory, and fdm_trace then writes nothing. A length
// that reaches the buffer size is refused as well.
std::string trace_path() {
  char dir[4096] = {};
  const std::int32_t n = link_temp_dir(dir, sizeof dir);
  if (n <= 0 || n >= static_cast<std::int32_t>(sizeof dir)) return {};
  std::string path = dir;
  if (path.back() != '/') path += '/';
  return path + "fdmdump.out";
}

PutData put_data = link_put_data;

// Asks TEXT with Retry, Interrupt and Fail: true for Retry; Interrupt asks
// the engine to interrupt.
bool retry_asked(const char* text) {
  // Interrupt also returns false, so the caller stops just as for Fail; the only difference is the
  // request sent to the engine first.
  const int answer = _XVT_ASK("Retry", "Interrupt", "Fail", text);
  if (answer == 1) link_interrupt(0, 18);
  return answer == 0;
}

// The M words of case C from word P on, as fdm_buffer_read bounds them.
int chunk_at(const CaseBuffer& c, std::int32_t p, std::int32_t m, const std::uint64_t*& chunk) {
  // Words count from 1, so p + m - 1 is the last word wanted. For a case of 600 words, p = 501
  // with m = 100 ends at 600 and passes, while m = 101 is refused.
  if (p < 1 || m <= 0 || p + m - 1 > c.words) return kBadState;
  chunk = c.memory.data() + (p - 1);
  return 0;
}

// Compares bit patterns, not numbers: a NaN could match itself, and -0.0 differs from 0.0.
bool is_sysmis(double v) { return std::memcmp(&v, &fdm_sysmis, 8) == 0; }

}  // namespace

bool fdm_sysmis_known() { return state().sysmis_known; }

int fdm_trace_level() {
  State& s = state();
  // The setting is asked for once and then kept until fdm_reset, because this runs for every
  // event.
  if (s.trace == -2) s.trace = link_get_named_int(100, "FdmDebug", 0);
  return s.trace;
}

void fdm_trace(const std::string& text) {
  const std::string path = trace_path();
  if (path.empty()) return;
  // At most 1 MB: a full trace starts again.
  struct stat st {};
  // The new text counts towards the limit, so the file is emptied before it would grow past it.
  // When stat fails, as for a file not there yet, append mode creates it.
  const bool full = stat(path.c_str(), &st) == 0 && st.st_size + static_cast<long>(text.size()) > kMostTraceBytes;
  std::FILE* f = std::fopen(path.c_str(), full ? "wb" : "ab");
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

int fdm_event(DataView* view, int number, const std::uint8_t* data, std::size_t size) {
  State& s = state();
  if (fdm_trace_level() & 0x10) {
    char line[128];
    const char* name = intra_event_name(number);
    if (number == 25) {
      const std::int32_t word = at<std::int32_t>(data, size, 0);
      const char* kind = word == 1 ? " LOCK_DICT" : word == 2 ? " UNLK_DICT" : word == 3 ? " LOCK_DATA" : "";
      std::snprintf(line, sizeof line, "<fdevent> event: %d (INTRADLOCK)%s\n", number, kind);
    } else {
      std::snprintf(line, sizeof line, "<fdevent> event: %d (%s)\n", number, name ? name : "unknown");
    }
    fdm_trace(line);
  }
  switch (number) {
    case 67: {  // INTRAUSEVAR
      UseTable u;
      // The table holds ten entries; a longer payload gives its first ten.
      const int count = static_cast<std::int16_t>(at<std::int32_t>(data, size, 0) & 0xFFFF);
      // Only the low 16 bits count, taken as signed: 0xFFFF is -1 and gives 0 entries, while 12
      // gives 10.
      u.count = std::max(0, std::min(count, kMostUseEntries));
      u.start_given = at<std::uint8_t>(data, size, 4) != 0;
      u.end_given = at<std::uint8_t>(data, size, 5) != 0;
      u.start_case = at<std::int32_t>(data, size, 6);
      u.end_case = at<std::int32_t>(data, size, 10);
      u.start_by_date = at<std::uint8_t>(data, size, 14) != 0;
      u.end_by_date = at<std::uint8_t>(data, size, 15) != 0;
      for (int i = 0; i < u.count; ++i) {
        // Entries follow a 17-byte head, 24 bytes each: start, end, position. The second entry (i
        // = 1) therefore has its fields at 41, 49 and 57.
        const std::size_t base = 17 + 24 * static_cast<std::size_t>(i);
        u.start[i] = at<double>(data, size, base);
        u.end[i] = at<double>(data, size, base + 8);
        // A position that is no whole number a case could hold (not a
        // number, or out of range) becomes 0, which no read accepts.
        const double position = at<double>(data, size, base + 16);
        // The range test comes before the cast because converting a NaN or an oversized double to
        // an integer is undefined. A fraction is cut off, so 2.7 becomes 2.
        u.position[i] = position >= 1 && position <= INT32_MAX ? static_cast<std::int32_t>(position) : 0;
      }
      // The table is replaced as a whole, so nothing of an earlier range survives; an empty
      // payload turns the range off.
      s.use = u;
      return 0;
    }
    case 25: {  // INTRADLOCK
      const std::int32_t word = at<std::int32_t>(data, size, 0);
      if (!view) return 0;
      // The count is taken at the moment of locking and 0 means unlocked. Word 3 is traced above
      // but changes nothing here.
      if (word == 1)
        view->frozen_variables = link_dict_count(1, 0);
      else if (word == 2)
        view->frozen_variables = 0;
      return 0;
    }
    case 26:  // INTRAPRINI
      if (data && size >= 8) {
        std::memcpy(&fdm_sysmis, data, 8);
        s.sysmis_known = true;
      }
      return 0;
    case 29:  // INTRADEOPN
      // This is the one event whose result can be other than 0.
      return fdm_supply_data(view);
    case 37:  // INTRAFILTER
      s.filter = at<std::int32_t>(data, size, 0);
      return 0;
    default:
      return 0;
  }
}

bool fdm_selection_active() {
  const State& s = state();
  return s.filter != 0 || s.use.start_given || s.use.end_given;
}

// Compares like words in a dictionary: the first differing pair decides. A pair with a
// system-missing side is skipped, so {1990, missing, 5} against {1990, 3, 4} is decided by 5 > 4
// and gives 1.
int use_compare(int count, const double* a, const double* b) {
  for (int i = 0; i < count; ++i) {
    if (is_sysmis(a[i]) || is_sysmis(b[i])) continue;
    if (a[i] < b[i]) return -1;
    if (a[i] > b[i]) return 1;
  }
  return 0;
}

bool fdm_case_selected(DataView* view, std::int64_t n) {
  const State& s = state();
  int status = 0;
  const std::int64_t count = fdm_case_count(view, status);
  // A case that cannot be judged counts as selected, and so does one whose filter value cannot be
  // read.
  if (status != 0 || n < 1 || n > count) return true;
  // A filter takes precedence: while one is set, the USE range is not looked at.
  if (s.filter != 0) {
    double v = 0;
    if (fdm_get(view, n, s.filter, 8, &v) != 0) return true;
    return !(is_sysmis(v) || v == 0.0);
  }
  const UseTable& u = s.use;
  if (!u.start_given && !u.end_given) return true;
  double values[kMostUseEntries];
  // The values are needed once if either end goes by date. One that cannot be read becomes
  // system-missing, which use_compare skips.
  if (u.start_by_date || u.end_by_date)
    for (int i = 0; i < u.count; ++i)
      if (fdm_get(view, n, u.position[i], 8, &values[i]) != 0) values[i] = fdm_sysmis;
  // Both ends belong to the range: with 5 to 9, cases 5 and 9 are selected, 4 and 10 are not.
  const bool before = u.start_given && (u.start_by_date ? use_compare(u.count, values, u.start) < 0 : n < u.start_case);
  const bool after = u.end_given && (u.end_by_date ? use_compare(u.count, values, u.end) > 0 : n > u.end_case);
  return !(before || after);
}

int fdm_supply_data(DataView* view) {
  if (!view) return kBadState;
  int status = 0;
  const std::int64_t n = fdm_case_count(view, status);
  if (fdm_trace_level() & 0x02) {
    char text[200];
    std::snprintf(text, sizeof text, "<fdbedata> Supply data to backend\nNo. of cases: %lld\nNo. of OBS words: %ld\n",
                  static_cast<long long>(n), static_cast<long>(view->current ? view->current->words : 0));
    _XVT_NOTE(text);
  }
  // Every path from here on reaches link_data_end, even when the case count failed and the loop
  // sends nothing; keep it so when adding exits.
  link_data_begin(4);
  bool put_failed = false;
  for (std::int64_t k = 1; k <= n && status == 0 && !put_failed; ++k) {
    int load = 0;
    while ((load = fdm_load_case(view, k)) != 0) {
      // A view that has failed reads no case again: a retry could only
      // fail the same way for ever.
      if (view->failed) break;
      char text[300];
      std::snprintf(text, sizeof text,
                    "Cmgetcase failed with code %d (caseno = %lld, cmncases = %lld). Active file may be damaged "
                    "unless a retry succeeds.",
                    load, static_cast<long long>(k), static_cast<long long>(n));
      if (!retry_asked(text)) break;
    }
    if (load != 0) {
      status = load;
      break;
    }
    const CaseBuffer& c = *view->current;
    // A case of 600 words goes out as 250, 250 and 100 words, starting at words 1, 251 and 501.
    for (std::int32_t p = 1, w = c.words; w > 0 && status == 0;) {
      const std::int32_t m = std::min<std::int32_t>(250, w);
      int copy = 0;
      // The chunk goes out straight from the case's memory.
      const std::uint64_t* chunk = nullptr;
      while ((copy = chunk_at(c, p, m, chunk)) != 0) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "Casegetval failed with code %d. Active file may be damaged unless a retry succeeds.", copy);
        if (!retry_asked(text)) break;
      }
      if (copy != 0) {
        status = copy;
        break;
      }
      const std::int32_t type = 28, flags = 0, bytes = 8 * m, extra = -1;
      const std::int32_t r = put_data(&type, &flags, &bytes, chunk, &extra);
      if (r != 0) {
        // The flag ends the loop over the cases, since status alone stays 0 for codes other than
        // 1. Code 11 stops the sending without a message.
        put_failed = true;
        if (r == 1) status = kNoMemory;
        if (r != 11) {
          char text[200];
          std::snprintf(text, sizeof text,
                        "Ipcput failed with code %d.  The active file is damaged.  Any file being saved is damaged.",
                        static_cast<int>(r));
          _XVT_ERROR(text);
        }
        break;
      }
      w -= m;
      p += m;
    }
  }
  link_data_end();
  return status;
}

void set_put_data(PutData put) { put_data = put ? put : link_put_data; }

// A fresh State also sets the trace level back to -2, so the setting is asked for again. The
// function set by set_put_data stays in place.
void fdm_reset() { state() = State{}; fdm_sysmis = 0.0; cmp_sysmis = cmp_blanks = 0; }

}  // namespace zevo::grid::manager
