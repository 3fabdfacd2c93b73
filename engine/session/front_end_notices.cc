// The front-end notices; see zevo/notices.h.
#include "engine/session/front_end_notices.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "engine/blocks/dictionary_blocks.h"
#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/blocks/transform_blocks.h"
#include "engine/dictionary/dictionary_counts.h"
#include "engine/kernel/message_payloads.h"
#include "engine/session/message_types.h"
#include "engine/kernel/session_record.h"
#include "zevo/dictionary.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"
#include "zevo/output.h"
#include "zevo/session.h"

namespace zevo::session {

using kernel::Payload;
using kernel::VariableRecord;
using kernel::kVariableLabelLimit;
using kernel::variable_record;
using kernel::dictionary_begin;
using kernel::dictionary_number;
using kernel::variable_range;
using kernel::variable_move;
using kernel::file_name;
using kernel::WorkFileState;
using kernel::work_file;
using kernel::int32_value;
using kernel::split;
using kernel::notify;
using kernel::notify_text;

namespace {

// The dictionary copy that TEMPORARY or a model program saved: the
// variables after it are pending, made by transformations not yet run.
bool pending_dictionary_image() { return CMNTPM.DICCPY != 0; }

bool attached() { return static_cast<bool>(CMNSYS.ATTACH) && kernel::session().callbacks.put; }

std::string_view trimmed(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::array<std::uint8_t, 3> format_bytes(std::int32_t fw) {
  std::int32_t type = 0, width = 0, decimals = 0;
  DIFDEC(&fw, &type, &width, &decimals);
  return {static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(width),
          static_cast<std::uint8_t>(decimals)};
}

// The record of entry I of dictionary 1 or 2, loaded as the current variable.
Payload entry_record(std::int32_t* w, std::int32_t dict, std::int32_t i, bool& has_labels) {
  DICGET(&i, w);
  VariableRecord v;
  v.dictionary = dict;
  v.name = std::string_view(CMADIC.NAME, 8);
  v.width = std::max(CMNDIC.WIDTH, 0);
  // In dictionary 1 an entry is pending only while a saved copy exists and its number lies past
  // NVFIN; an entry of dictionary 2 is always pending.
  v.pending = dict == 2 ? 1 : (pending_dictionary_image() && i > CMNSYS.NVFIN ? 1 : 0);
  v.number = i;
  v.print_format = format_bytes(CMNDIC.PRTFMT);
  v.write_format = format_bytes(CMNDIC.WRTFMT);
  v.missing_code = CMNDIC.MISCOD;
  std::copy(std::begin(CMNDIC.MISVAL), std::end(CMNDIC.MISVAL), v.missing_values.begin());
  if (CMNDIC.VLSNUM > 0) {
    VLBGDE(w);
    v.value_label_count = CMNDIC.VLSCNT;
    v.value_label_position = CMNDIC.VLSPOS;
  }
  has_labels = v.value_label_position != 0;
  char label[kVariableLabelLimit];
  // LEN starts at -1 and is clamped below, so a negative length gives an empty label and one above
  // ROOM is cut to the buffer.
  std::int32_t room = sizeof label, len = -1;
  VRLABG(&room, label, room, &len);
  v.label = sent_label(std::string_view(label, static_cast<std::size_t>(std::clamp(len, 0, room))));
  return variable_record(v);
}

}  // namespace

std::string_view sent_label(std::string_view label) {
  // Cutting comes before trimming, because the cut can expose a new trailing blank: 119 letters, a
  // blank and more text are cut to 120 characters and then trimmed to 119.
  return trimmed(label.substr(0, std::min(label.size(), kVariableLabelLimit)));
}

// Kinds are 1 void, 2 added, 3 deleted, 4 changed and 5 moved. The handle in CMNDIC is switched to
// the dictionary reported and put back at the end, so a new early return must not come between
// those two points.
void report_dictionary(std::int32_t* w, std::int32_t kind, std::int32_t dict, std::int32_t first,
                       std::int32_t last, std::int32_t newpos) {
  if (!attached() || w == nullptr) return;
  if (dict < 1 || dict > 4 || kind < 1 || kind > 5) return;
  const std::int32_t saved = CMNDIC.HANDLE;
  if (dict == 2) CMNDIC.HANDLE = zevo::dict::scratch_dictionary_handle();
  if (dict == 3) CMNDIC.HANDLE = dict::vector_dictionary_handle();
  std::int32_t entries = 0, variables = 0;
  if (dict == 4) {
    entries = variables = 7;
  } else {
    DICGNV(w);
    entries = CMNDIC.NENTRY;
    variables = CMNDIC.NVARS;
  }
  // An empty dictionary is reported void whatever the kind, and so is a deletion of the whole
  // range. That test needs the count from before the entries are removed.
  if (kind == 1 || entries <= 0 || (kind == 3 && first == 1 && last == entries)) {
    notify(IPCT_DICVOID, dictionary_number(dict));
  } else if (kind == 3) {
    notify(IPCT_VARDEL, variable_range(dict, first, last));
  } else if (kind == 5) {
    notify(IPCT_VARMOVE, variable_move(dict, first, last, newpos));
  } else if (dict == 1 || dict == 2) {
    // Only an addition that covers the whole dictionary gets the begin and end notices. The begin
    // notice carries the number of variables, which is below the number of entries when a string
    // takes several.
    const bool full = kind == 2 && first == 1 && last == entries;
    if (full) notify(IPCT_DICBEGIN, dictionary_begin(dict, variables));
    const std::int32_t type = kind == 2 ? IPCT_VARNEW : IPCT_VARCHG;
    bool flushed = false;
    // Entries outside the dictionary are not sent.
    for (std::int32_t i = std::max(first, 1); i <= std::min(last, entries);) {
      bool has_labels = false;
      Payload record = entry_record(w, dict, i, has_labels);
      // Such a record carries a position in the label file, so the file is flushed before the
      // first one goes out, once per report.
      if (has_labels && !flushed) {
        std::int32_t label_file = CMNGLB.LABFIL;
        FVFLSH(&label_file);
        flushed = true;
      }
      notify(type, record);
      // CMNDIC.WIDTH is still the one entry_record loaded. A string takes one entry per eight
      // characters: width 12 gives (12 + 7) / 8 = 2, which steps over the continuation entry.
      i += CMNDIC.WIDTH > 0 ? (CMNDIC.WIDTH + 7) / 8 : 1;
    }
    if (full) notify(IPCT_DICEND, dictionary_number(dict));
  }
  // Dictionaries 3 and 4 are reported as void or by range only until the
  // vectors and system variables are kept (their records are not sent).
  CMNDIC.HANDLE = saved;
  // Counts the restored dictionary again, since NENTRY and NVARS may still describe another one
  // and notify_file reads them.
  DICGNV(w);
}

// The front end shows the permanent filter: one that TEMPORARY set lasts
// a single procedure and is not sent.
void notify_filter() { notify(IPCT_FILTER, int32_value(CMNOBV.PRMFLT)); }

void notify_split(std::int32_t count, const std::int32_t* vars) {
  std::array<std::int32_t, 8> slots{};
  // Eight values are read whatever COUNT says, so VARS must hold eight; a null pointer sends
  // zeros.
  if (vars != nullptr) std::copy_n(vars, 8, slots.begin());
  notify(IPCT_SPLIT, split(count, slots));
}

void notify_weight(std::int32_t weight) { notify(IPCT_WEIGHT, int32_value(weight)); }

void notify_file(std::int32_t kind) {
  if (!attached() || kind < 1 || kind > 3) return;
  // A handle of 0, as with kind 3 or with kind 2 when there is no input file, means the name kept
  // in the session is used.
  std::int32_t handle = kind == 1 ? CMNGLB.LABFIL : kind == 2 ? CMNSYS.INHDL : 0;
  std::string name;
  if (handle != 0) {
    char eight[8];
    FINFO2(&handle, eight);
    name.assign(CMNIO.FNAME, sizeof CMNIO.FNAME);
  } else {
    name = kernel::session().active_file_name.substr(0, 255);
  }
  std::string_view significant = trimmed(name);
  if (kind == 2) {
    WorkFileState state;
    state.outside_position = CMNSYS.EXTPOS;
    state.entries = CMNDIC.NENTRY;
    state.variables = CMNDIC.NVARS;
    state.cases = CMNSYS.NCASES;
    state.compressed = static_cast<bool>(CMNSYS.CMPWRK);
    state.earlier_product_file = static_cast<bool>(CMNSYS.PCFILE);
    state.name = significant;
    notify(IPCT_WORKFILE, work_file(state));
  } else {
    notify(IPCT_FILENAME, file_name(kind, significant));
  }
}

void keep_active_file_name(std::string_view name) {
  // Stored before notify_file reads it back, and kept even when no front end is attached.
  kernel::session().active_file_name = std::string(name.substr(0, 255));
  notify_file(3);
}

void count_case(std::int32_t n) {
  if (!attached()) return;
  // -1 is the reset value; other counts are sent and polled for only at multiples of 20.
  if (n % 20 != 0 && n != -1) return;
  char text[20];
  std::int32_t size = 20, pos = 1, len = 0;
  ENCODL(&n, text, &size, &pos, &len);
  notify_text(IPCT_CASES, std::string_view(text, static_cast<std::size_t>(len)));
  // The attention state goes through a local word and is stored back, so what ATNCHK sets reaches
  // CMNSYS.INTRPT.
  std::int32_t state = CMNSYS.INTRPT.word();
  ATNCHK(&state);
  CMNSYS.INTRPT.store_word(state);
}

void reset_progress_displays() {
  count_case(-1);
  count_progress(-1);
}

void count_progress(std::int32_t n) {
  if (!attached()) return;
  char text[16];
  std::int32_t size = 16, pos = 1, len = 0;
  // ENCDLC groups the digits, so 1234567 becomes 1,234,567; the longest 32-bit value takes 14
  // characters and fits the 16.
  ENCDLC(&n, text, &size, &pos, &len);
  std::int32_t type = IPCT_ODOMETER, flags = 0, extra = 0;
  // Sent through IPCPUT directly because this notice carries extra 0, where count_case's carries
  // -1.
  IPCPUT(&type, &flags, &len, text, &extra);
  std::int32_t state = 0;
  ATNCHK(&state);
}

}  // namespace zevo::session
