// The data view: the editor's private copy of the working file's cases.
// One case, the current case, is held in memory; moving to another writes
// a changed current case to the temporary file first, then loads the other
// from the temporary file or the source as the case map says and replays
// the dictionary changes made since it was written.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "dataeditor/manager/data_manager.h"
#include "platform/toolkit/toolkit.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid::manager {
namespace {

void submit_dedata() { link_submit_command("_DEDATA."); }
void (*dedata_queue)() = submit_dedata;

constexpr std::uint64_t kBlankWord = 0x2020202020202020ull;

void io_error_box(DataView* view) {
  if (view->failed) return;
  view->failed = true;
  char caption[65] = {}, text[257] = {};
  if (hub_load_string(98, caption, sizeof caption) == 0) std::snprintf(caption, sizeof caption, "ZEVO - ERROR");
  if (hub_load_string(2537, text, sizeof text) == 0)
    std::snprintf(text, sizeof text, "Unrecoverable I/O error.  Select a new file.");
  _XVT_ERROR(text);
}

bool reported(int status) { return status == 1 || status == 2 || status == 4; }

// True when a variable at word POSITION of WIDTH (0 a number) lies within
// a case of WORDS words.
bool in_case(std::int64_t position, int width, std::int64_t words) {
  return position >= 1 && position + (width > 0 ? (width + 7) / 8 : 1) - 1 <= words;
}

// Blanks over a string's whole words, the system-missing value in a number,
// for variables 1 to K.
int fill_new_case(DataView* view, CaseBuffer& b, std::int32_t k) {
  for (std::int32_t v = 1; v <= k; ++v) {
    std::int16_t width = 0;
    std::int32_t position = 0;
    if (!link_variable_width(1, v, &width) || !link_variable_position(1, v, &position)) return kBadState;
    // A variable whose record places it outside the case has no place in it.
    if (!in_case(position, width, b.words)) continue;
    if (width > 0) {
      const std::int32_t words = (width + 7) / 8;
      for (std::int32_t i = 0; i < words; ++i)
        if (fdm_buffer_write(b, position + i, 8, &kBlankWord) != 0) return kBadState;
    } else if (fdm_buffer_write(b, position, 8, &fdm_sysmis) != 0) {
      return kBadState;
    }
  }
  (void)view;
  return 0;
}

// The words of a case of the channel's variables.
std::int32_t case_words(const DataView* view) {
  const std::int32_t k = fdm_variable_count(view);
  std::int32_t words = 0;
  for (std::int32_t v = 1; v <= k; ++v) {
    std::int16_t width = 0;
    std::int32_t position = 0;
    if (!link_variable_width(1, v, &width) || !link_variable_position(1, v, &position)) continue;
    // No variable takes more than 32 words: a record placing one beyond
    // what K variables can fill is damage and makes the case no longer.
    if (!in_case(position, width, 32 * static_cast<std::int64_t>(k))) continue;
    words = std::max(words, position + (width > 0 ? (width + 7) / 8 : 1) - 1);
  }
  return words;
}

DataView* open_view(const WorkFileDescription* d, int& status) {
  status = 0;
  DataView* view = new (std::nothrow) DataView;
  if (!view) {
    status = kNoMemory;
    return nullptr;
  }
  if (d) {
    int source_status = 0;
    view->source = SourceFile::open(d, source_status);
  }
  char dir[4096] = {};
  const std::int32_t n = link_temp_dir(dir, sizeof dir);
  if (n > 0 && n < static_cast<std::int32_t>(sizeof dir)) view->temporary = TempCaseFile::open(dir);
  view->current = std::make_unique<CaseBuffer>();
  if (!view->current->grow(std::max<std::int32_t>(20, view->source ? view->source->readable_words() : 0)))
    status = kNoMemory;
  view->map = std::make_unique<CaseMap>();
  return view;
}

}  // namespace

void set_dedata_queue(void (*queue)()) { dedata_queue = queue ? queue : submit_dedata; }

DataView* fdm_open(const WorkFileDescription* description, int& status) { return open_view(description, status); }
DataView* fdm_open_empty(int& status) { return open_view(nullptr, status); }
void fdm_close(DataView* view) { delete view; }

std::int32_t fdm_variable_count(const DataView* view) {
  if (!view) return 0;
  return view->frozen_variables > 0 ? view->frozen_variables : link_dict_count(1, 0);
}

std::int64_t fdm_case_count(DataView* view, int& status) {
  status = 0;
  if (!view) {
    status = kBadState;
    return 0;
  }
  if (view->failed) {
    status = kReadError;
    return 0;
  }
  std::int64_t n = view->source ? view->source->case_count(status) : 0;
  if (status == 0) {
    if (view->current && view->current->is_new) ++n;
    n += view->map->adjustment();
  } else if (reported(status)) {
    io_error_box(view);
  }
  return n;
}

int fdm_flush(DataView* view) {
  if (!view || view->failed || !view->current || !view->temporary) return kReadError;
  CaseBuffer& b = *view->current;
  if (!b.changed) return 0;
  std::int64_t position = 0;
  int status = view->temporary->write_case(b, position);
  if (status == 0) {
    if (b.is_new) {
      status = view->map->insert(b.case_number, position);
      b.is_new = false;
    } else {
      status = view->map->store(b.case_number, position);
    }
  }
  // A full disk the user gave up on fails only this step: the case stays
  // changed in memory and the next step tries again.
  if (reported(status) && status != kDiskFull) io_error_box(view);
  return status;
}

namespace {

// Reads view case N into B from the temporary file or the source, as the
// case map says, and replays the dictionary changes made since.
int read_into(DataView* view, CaseBuffer& b, std::int64_t n) {
  std::int64_t where = 0;
  int status = 0;
  const bool stored = view->map->lookup(n, where);
  if (stored) {
    status = view->temporary ? view->temporary->read_case(b, where) : kReadError;
  } else if (view->source) {
    status = view->source->read_case(b, where);
  } else {
    status = kBadState;
  }
  b.case_number = static_cast<std::int32_t>(n);
  b.is_new = false;
  if (status == 0) status = log_replay(b, view->log);
  if (status == 0 && view->source && view->source->layout() != 0 && !stored) {
    // Cases of the earlier product's files: the fixed-length form keeps
    // its own missing-value pattern.
    if (!view->source->compressed()) {
      const double old_missing = -1.66e308;
      for (std::int32_t w = 0; w < b.words; ++w)
        if (std::memcmp(&b.memory[static_cast<std::size_t>(w)], &old_missing, 8) == 0)
          std::memcpy(&b.memory[static_cast<std::size_t>(w)], &fdm_sysmis, 8);
    }
  }
  return status;
}

}  // namespace

int fdm_load_case(DataView* view, std::int64_t n) {
  if (!view || !view->current || view->failed) return kBadState;
  CaseBuffer& b = *view->current;
  if (b.case_number == n && n != 0) return 0;
  if (b.changed) {
    if (int status = fdm_flush(view); status != 0) return status;
  }
  int status = read_into(view, b, n);
  if (status != 0) {
    const std::int32_t words = std::max(case_words(view), b.words);
    if (b.grow(words)) {
      b.words = words;
      std::fill(b.memory.begin(), b.memory.begin() + words, 0);
      fill_new_case(view, b, fdm_variable_count(view));
    }
    b.sequence = static_cast<std::int32_t>(view->log.size());
    b.changed = false;
    if (reported(status)) io_error_box(view);
  }
  return status;
}

namespace {

// The checks of a get or put of LENGTH bytes of case N (whose last is the
// view's case count) and the load of the case.
int load_for_access(DataView* view, std::int64_t n, std::int32_t length, const void* buffer) {
  if (!view) return kBadState;
  int status = 0;
  const std::int64_t count = fdm_case_count(view, status);
  if (status != 0) return status;
  // A case after the last exists only once it was inserted: a put there
  // is refused and the view stays usable.
  if (n <= 0 || n > count) return kOutOfRange;
  if (length <= 0 || !buffer) return kNothing;
  return fdm_load_case(view, n);
}

}  // namespace

int fdm_get(DataView* view, std::int64_t n, std::int32_t position, std::int32_t length, void* buffer) {
  const int status = load_for_access(view, n, length, buffer);
  return status != 0 ? status : fdm_buffer_read(*view->current, position, length, buffer);
}

int fdm_get_range(DataView* view, std::int64_t first, std::int64_t last, std::int32_t position,
                  std::int32_t length, void* out) {
  if (!view || !view->current || view->failed) return kBadState;
  int status = 0;
  const std::int64_t count = fdm_case_count(view, status);
  if (status != 0) return status;
  if (first < 1 || last > count || last < first) return kOutOfRange;
  if (length <= 0 || !out) return kNothing;
  CaseBuffer& current = *view->current;
  if (current.changed) {
    if (status = fdm_flush(view); status != 0) return status;
  }
  auto* to = static_cast<std::uint8_t*>(out);
  CaseBuffer scratch;
  const bool in_blocks = view->log.empty() && view->source && !view->source->compressed() &&
                         view->source->layout() == 0;
  for (std::int64_t n = first; n <= last;) {
    std::int64_t where = 0, run_last = 0;
    if (in_blocks && !view->map->lookup_run(n, where, run_last)) {
      // A run of source cases in order, up to the next stored case or
      // deletion point. The current case needs no care here: changed, it
      // was just stored; unchanged, with nothing to replay, it equals its
      // source case.
      const std::int64_t end = std::min(last, run_last);
      status = view->source->read_field(where, end - n + 1, position, length, to);
      if (status != 0) break;
      to += (end - n + 1) * length;
      n = end + 1;
      continue;
    }
    CaseBuffer* b = &current;
    if (n != current.case_number) {
      status = read_into(view, scratch, n);
      b = &scratch;
    }
    if (status == 0) status = fdm_buffer_read(*b, position, length, to);
    if (status != 0) break;
    to += length;
    ++n;
  }
  if (reported(status)) io_error_box(view);
  return status;
}

int fdm_put(DataView* view, std::int64_t n, std::int32_t position, std::int32_t length, const void* buffer) {
  int status = load_for_access(view, n, length, buffer);
  // A put refused before any case was loaded changes nothing.
  if (!view || status == kOutOfRange || status == kNothing || (status != 0 && view->current->case_number != n))
    return status;
  if (status == 0) {
    status = fdm_buffer_write(*view->current, position, length, buffer);
    if (status == 0) view->current->changed = true;
  }
  fdm_mark_modified(view);
  return status;
}

int fdm_insert_case(DataView* view, std::int64_t n) {
  if (!view || !view->current) return kBadState;
  // A new case goes before an existing one or after the last; elsewhere it
  // is refused and the view is left as it was.
  int status = 0;
  const std::int64_t count = fdm_case_count(view, status);
  if (status != 0) return status;
  if (n < 1 || n > count + 1) return kOutOfRange;
  status = fdm_flush(view);
  if (status == 0) {
    CaseBuffer& b = *view->current;
    b.case_number = static_cast<std::int32_t>(n);
    b.changed = b.is_new = true;
    b.sequence = static_cast<std::int32_t>(view->log.size());
    const std::int32_t words = case_words(view);
    if (!b.grow(words)) {
      status = kNoMemory;
    } else {
      b.words = words;
      std::fill(b.memory.begin(), b.memory.begin() + words, 0);
      status = fill_new_case(view, b, fdm_variable_count(view));
    }
  }
  fdm_mark_modified(view);
  return status;
}

int fdm_delete_cases(DataView* view, std::int64_t a, std::int64_t b) {
  if (!view || !view->current) return kBadState;
  // Only existing cases are deleted: a range outside them is refused.
  int status = 0;
  const std::int64_t count = fdm_case_count(view, status);
  if (status != 0) return status;
  if (a < 1 || b < a || b > count) return kOutOfRange;
  status = fdm_flush(view);
  if (status == 0) status = view->map->remove(a, b);
  CaseBuffer& c = *view->current;
  if (c.case_number >= a && c.case_number <= b)
    c.case_number = 0;
  else if (c.case_number > b)
    c.case_number -= static_cast<std::int32_t>(b - a + 1);
  fdm_mark_modified(view);
  return status;
}

int fdm_room_for(DataView* view, std::int64_t k) {
  if (!view || k < 0 || !view->current || !view->temporary) return 0;
  if (view->current->changed) ++k;
  if (k == 0) return 1;
  return view->temporary->reserve(*view->current, k) ? 1 : 0;
}

void fdm_mark_modified(DataView* view) {
  if (!view || view->modified) return;
  view->modified = true;
  dedata_queue();
}

int fdm_flush_and_forget(DataView* view) {
  if (!view || !view->current) return kBadState;
  const int status = view->current->changed ? fdm_flush(view) : 0;
  view->current->case_number = 0;
  return status;
}

}  // namespace zevo::grid::manager
