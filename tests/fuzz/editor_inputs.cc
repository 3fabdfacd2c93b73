// The data editor's readers under the fuzzing harness: the data manager
// over a work file of arbitrary bytes and description, the template file,
// the engine's value-label file and the clipboard's text.
#include "tests/fuzz/editor_inputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dataeditor/clipboard/clipboard.h"
#include "dataeditor/dialogs/template_file.h"
#include "dataeditor/dialogs/variable_checks.h"
#include "dataeditor/manager/data_manager.h"
#include "dataeditor/matrix/data_matrix.h"
#include "dataeditor/include/zevogrid_labels.h"
#include "frontend/editor/editor_resources.h"
#include "platform/toolkit/toolkit.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevolink/zevolink.h"
#include "zevo/conversion.h"

namespace zevo::fuzz::editor {

namespace fdm = grid::manager;
namespace dlg = grid::dialogs;

// A broken promise: the fuzzer keeps the input, the replay fails.
#define EDITOR_FUZZ_CHECK(condition)                                                   \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition);   \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

namespace {

// The private folder prepare() makes; the harness functions build their file names on it, so
// prepare() has to run first.
std::string& scratch() {
  static std::string folder;
  return folder;
}

// Gives 0 when fewer than four bytes remain at AT. The copy allows any alignment and takes the
// bytes in the machine's own order.
std::int32_t word_at(const std::uint8_t* data, std::size_t size, std::size_t at) {
  std::int32_t v = 0;
  if (at + 4 <= size) std::memcpy(&v, data + at, 4);
  return v;
}

// A file that cannot be opened reads as an empty string, so a comparison with non-empty bytes also
// notices a missing file.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An empty input still leaves an empty file behind. The close is checked as well, since buffered
// bytes may fail to reach the file only then.
void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  EDITOR_FUZZ_CHECK(out != nullptr);
  if (size > 0) EDITOR_FUZZ_CHECK(std::fwrite(data, 1, size, out) == size);
  EDITOR_FUZZ_CHECK(std::fclose(out) == 0);
}

// The channel's dictionary 1: COUNT numbers at positions 1 to COUNT.
void numeric_dictionary(std::int32_t count) {
  link::dictionary_void(1);
  for (std::int32_t p = 1; p <= count; ++p) {
    // A record is 57 bytes: the dictionary number, the name from byte 1, the position from byte
    // 12. Byte 10, which matrix_records reads as a width, stays 0. The longest name made here is
    // "V10", well short of byte 12.
    std::vector<std::uint8_t> d(57, 0);
    d[0] = 1;
    const std::string name = "V" + std::to_string(p);
    std::memcpy(&d[1], name.data(), name.size());
    std::memcpy(&d[12], &p, 4);
    link::dictionary_record(1, d.data(), d.size(), false);
  }
}

std::int32_t swallow_put(const std::int32_t*, const std::int32_t*, const std::int32_t* bytes, const void* buffer,
                         const std::int32_t*) {
  // Every chunk the supply sends must be readable in full.
  EDITOR_FUZZ_CHECK(bytes && *bytes > 0 && buffer);
  // Volatile keeps the compiler from dropping the sum, so each byte is truly read and a chunk
  // shorter than its stated length can show up under a memory checker.
  volatile std::uint8_t sum = 0;
  const auto* b = static_cast<const std::uint8_t*>(buffer);
  for (std::int32_t i = 0; i < *bytes; ++i) sum = static_cast<std::uint8_t>(sum + b[i]);
  return 0;
}

}  // namespace

void prepare() {
  std::string folder = "/tmp/zevo-editor-fuzz-XXXXXX";
  if (!mkdtemp(folder.data())) std::abort();
  scratch() = folder;
  // atexit takes a plain function, so the handler captures nothing and finds the folder through
  // scratch(). The assignment above has already constructed that string, so it is destroyed only
  // after this handler has run.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(scratch(), ignored);
  });
  // The template file lives in the configuration directory.
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  setenv("ZEVO_TOOLKIT", "headless", 1);
  if (tk_start("headless") != 0) std::abort();
  zevo::editor::register_resources();
  tk_set_box_observer([](const char*, const char*, const char*) {});
}

// ---- the work file ----------------------------------------------------------

void work_file(const std::uint8_t* data, std::size_t size) {
  // The input is a head of 26 bytes, then six bytes an operation, then the work file's contents.
  // In the head, bytes 0 to 23 are the description, byte 24 gives the variables and byte 25 the
  // operations, at most 16.
  constexpr std::size_t kHead = 26, kOp = 6;
  if (size < kHead) return;
  const std::size_t ops = std::min<std::size_t>(data[25], 16);
  // With 60 bytes of input and 3 operations the file starts at 26 + 18 = 44 and gets 16 bytes. A
  // shorter input gives an empty file.
  const std::size_t body = std::min(size, kHead + ops * kOp);
  const std::string name = scratch() + "/work.file";
  write_file(name, data + body, size - body);

  // The description as the engine's event carries it, read by the parser.
  std::vector<std::uint8_t> wire(29 + name.size(), 0);
  // The 24 description bytes stay arbitrary, but the name's length at 24 and the name at 29 are
  // made valid, so that the parser must accept the result.
  std::memcpy(wire.data(), data, 24);
  const auto length = static_cast<std::int32_t>(name.size());
  std::memcpy(&wire[24], &length, 4);
  std::memcpy(&wire[29], name.data(), name.size());
  fdm::WorkFileDescription d;
  EDITOR_FUZZ_CHECK(fdm::parse_work_file(wire.data(), wire.size(), d));
  EDITOR_FUZZ_CHECK(d.name == name);
  // The parser on the raw bytes too: any prefix is refused or read.
  fdm::WorkFileDescription raw;
  fdm::parse_work_file(data, size, raw);

  link::reset();
  fdm::fdm_reset();
  fdm::fdm_sysmis = -1.7976931348623157e308;
  numeric_dictionary(data[24] % 9);
  fdm::set_dedata_queue([] {});
  fdm::set_put_data(swallow_put);
  int status = 0;
  fdm::DataView* view = fdm::fdm_open(&d, status);
  if (view) {
    // The second condition stops at the first operation the input does not hold in full.
    for (std::size_t i = 0; i < ops && kHead + (i + 1) * kOp <= size; ++i) {
      const std::uint8_t* op = data + kHead + i * kOp;
      // Two bytes, low one first, taken as signed: FF FF is case -1. The position is signed too,
      // from -128 to 127, so the calls also meet numbers outside the file and the dictionary.
      const std::int64_t n = static_cast<std::int16_t>(op[1] | (op[2] << 8));
      const std::int32_t position = static_cast<std::int8_t>(op[3]);
      const std::int32_t bytes = op[4];
      const std::int32_t extra = op[5];
      // Sized for the range read, which covers N to N + extra inclusive: 8 bytes a case and extra
      // 3 need 32. The 8 bytes added keep the buffer from being empty when bytes is 0. fdm_put
      // takes the fill pattern as its data.
      std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bytes) * (extra + 1) + 8, 0xA5);
      switch (op[0] % 13) {
        case 0: fdm::fdm_get(view, n, position, bytes, buffer.data()); break;
        case 1: fdm::fdm_get_range(view, n, n + extra, position, bytes, buffer.data()); break;
        case 2: fdm::fdm_put(view, n, position, bytes, buffer.data()); break;
        case 3: fdm::fdm_insert_case(view, n); break;
        case 4: fdm::fdm_delete_cases(view, n, n + extra); break;
        case 5: fdm::fdm_case_count(view, status); break;
        case 6: fdm::fdm_supply_data(view); break;
        case 7: fdm::fdm_log_insert_variable(view, position, extra); break;
        case 8: fdm::fdm_log_delete_variables(view, position, position + extra % 4); break;
        case 9:
          // The remainder of extra chooses which of the two sizes is 0: the first for 0, the
          // second for 1, neither for 2, when both equal bytes.
          fdm::fdm_log_change_type(view, position, extra % 3 == 0 ? 0 : bytes, extra % 3 == 1 ? 0 : bytes, 5, 8, 2);
          break;
        case 10: fdm::fdm_flush_and_forget(view); break;
        case 11: {
          // An engine event with the next bytes as its payload.
          static const int kEvents[] = {67, 25, 26, 29, 37};
          // The payload runs from the end of this operation to the end of the input, so it takes
          // in the later operations and the work file's bytes.
          const std::size_t from = kHead + (i + 1) * kOp;
          fdm::fdm_event(view, kEvents[extra % 5], data + std::min(from, size), size - std::min(from, size));
          break;
        }
        default: fdm::fdm_case_selected(view, n); break;
      }
      // The dictionary changes under the open view. The same byte that chose the operation decides
      // by how much: 30 runs case 4, and 30 / 13 = 2 adds two variables to the starting number.
      numeric_dictionary(data[24] % 9 + (op[0] / 13) % 3);
    }
    // Closed before the file is compared, so that a write made while closing would be noticed too.
    fdm::fdm_close(view);
  }
  // The editor never writes the engine's file.
  EDITOR_FUZZ_CHECK(file_bytes(name) == std::string(reinterpret_cast<const char*>(data + body), size - body));
  // The hooks and the library state are global, so they are put back here lest one input affect
  // the next.
  fdm::set_put_data(nullptr);
  fdm::set_dedata_queue(nullptr);
  fdm::fdm_reset();
  link::reset();
  std::remove(name.c_str());
}

// ---- the template file ------------------------------------------------------

void template_file(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::vector<dlg::VariableDefinition> list;
  const int decoded = dlg::tpl_decode(bytes, list);
  EDITOR_FUZZ_CHECK(decoded == dlg::kTplOk || decoded == dlg::kTplReadError || decoded == dlg::kTplNotTemplates);
  // A refused file must leave nothing half read in the list; the loop below therefore sees
  // templates only after a full decode.
  EDITOR_FUZZ_CHECK(decoded == dlg::kTplOk || list.empty());
  for (const dlg::VariableDefinition& t : list) {
    // What the Templates dialog does with a template before it is applied.
    std::int32_t string_width = 0;
    dlg::class_format(t.type, &string_width);
    dlg::type_block(t.type);
    dlg::type_kind(t.type);
    dlg::type_change_effect(t, dlg::default_template().type);
    std::int16_t parts = dlg::kApplyType | dlg::kApplyLabels | dlg::kApplyMissing | dlg::kApplyColumnFormat;
    const std::vector<dlg::SelectedVariable> selection = {{{0, 0, 8, 2}, true, true}, {{7, 0, 8, 0}, false, true}};
    // The parts, the selection and the callback's answer of 1 are fixed, so only the template
    // varies from input to input.
    dlg::check_template(t, parts, 1, selection, 10, [](std::int16_t) -> std::int16_t { return 1; });
  }
  // What was read is written back as it was read.
  if (decoded == dlg::kTplOk) {
    std::vector<std::uint8_t> again;
    // Encoding may refuse a list that was decoded, and then nothing is compared. Otherwise the
    // lists are compared rather than the bytes, so a different encoding of the same templates is
    // accepted.
    if (dlg::tpl_encode(list, again) == dlg::kTplOk) {
      std::vector<dlg::VariableDefinition> back;
      EDITOR_FUZZ_CHECK(dlg::tpl_decode(again, back) == dlg::kTplOk);
      EDITOR_FUZZ_CHECK(back.size() == list.size());
      for (std::size_t i = 0; i < back.size(); ++i) {
        EDITOR_FUZZ_CHECK(back[i].name == list[i].name && back[i].type == list[i].type);
        EDITOR_FUZZ_CHECK(back[i].values == list[i].values && back[i].labels == list[i].labels);
        EDITOR_FUZZ_CHECK(back[i].missing == list[i].missing && back[i].missing_code == list[i].missing_code);
        EDITOR_FUZZ_CHECK(back[i].column_width == list[i].column_width && back[i].alignment == list[i].alignment);
      }
    }
  }
  // The file read at start: a damaged one survives aside, byte for byte.
  dlg::tpl_forget_path();
  const std::string path = dlg::tpl_path();
  EDITOR_FUZZ_CHECK(!path.empty());
  // The result is ignored because the folder already exists from the second input on.
  mkdir((scratch() + "/zevo").c_str(), 0700);
  // Removed first, so that a copy found after the read can only come from this input.
  std::remove((path + ".bad").c_str());
  write_file(path, data, size);
  std::vector<dlg::VariableDefinition> read;
  const int result = dlg::tpl_read(read);
  // Whatever the result, the caller must be given at least one template.
  EDITOR_FUZZ_CHECK(!read.empty());
  if (result == dlg::kTplReadError || result == dlg::kTplNotTemplates) {
    EDITOR_FUZZ_CHECK(dlg::tpl_kept_aside());
    EDITOR_FUZZ_CHECK(file_bytes(path + ".bad") == std::string(reinterpret_cast<const char*>(data), size));
  } else if (result == dlg::kTplOk) {
    // A file that reads well must be left untouched; only one that decoded to no templates may
    // differ afterwards.
    EDITOR_FUZZ_CHECK(file_bytes(path) == std::string(reinterpret_cast<const char*>(data), size) || list.empty());
  }
  // The file left behind reads without damage.
  std::vector<dlg::VariableDefinition> after;
  EDITOR_FUZZ_CHECK(dlg::tpl_read(after) == dlg::kTplOk || size == 0);
  std::remove(path.c_str());
  std::remove((path + ".bad").c_str());
  dlg::tpl_forget_path();
}

// ---- the value-label file -----------------------------------------------------

void label_file(const std::uint8_t* data, std::size_t size) {
  // The first two words are the count and the position, passed on unchecked, negative values
  // included. The rest is the label file.
  if (size < 8) return;
  const std::int32_t count = word_at(data, size, 0), position = word_at(data, size, 4);
  const std::string name = scratch() + "/labels.file";
  write_file(name, data + 8, size - 8);
  // LABOPEN takes no argument and opens the path set here.
  grid::matrix::label_path_set(name.c_str());
  FILE* stream = LABOPEN();
  EDITOR_FUZZ_CHECK(stream != nullptr);
  zevo_label_list* list = nullptr;
  const std::int32_t got = LABVLGET(&stream, count, position, &list);
  EDITOR_FUZZ_CHECK(got >= 0 && got <= 3);
  // A list is examined whatever the result, as an error may come with the labels read before it.
  if (list) {
    // For a negative count the limit becomes 0, so only an empty list would pass.
    EDITOR_FUZZ_CHECK(list->count >= 0 && list->count <= std::max(count, 0));
    for (std::int32_t i = 0; i < list->count; ++i) {
      EDITOR_FUZZ_CHECK(list->entries[i].label != nullptr);
      EDITOR_FUZZ_CHECK(std::strlen(list->entries[i].label) <= 255);
    }
  }
  LABLFREE(list);
  std::int16_t most = -1;
  if (stream) {
    // Since most starts at -1, the check below also demands that LABVLMAX sets it when it refuses
    // the count or the position.
    const std::int32_t r = LABVLMAX(&stream, count, position, &most);
    EDITOR_FUZZ_CHECK(r >= 0 && r <= 2 && most >= 0 && most <= 255);
  }
  LABCLOSE(stream);
  std::remove(name.c_str());
}

// ---- the dictionary's records in the data matrix -------------------------------

void matrix_records(const std::uint8_t* data, std::size_t size) {
  namespace dm = grid::matrix;
  // The input is a variable count, that many 57-byte records, a word with the number of cases, a
  // flag byte, two bytes for the label file's length, then the label file and the work file. A
  // first byte of 11 means 2 variables and needs at least 1 + 114 + 7 = 122 bytes.
  constexpr std::size_t kRecord = 57;
  if (size < 1) return;
  const std::size_t variables = data[0] % 9;
  std::size_t at = 1;
  if (size < at + variables * kRecord + 7) return;
  const std::uint8_t* records = data + at;
  at += variables * kRecord;
  const std::int32_t cases = word_at(data, size, at);
  const int flags = data[at + 4];
  // The length is cut to what the input still holds, so the subtraction that sizes the work file
  // below cannot wrap; that file may be empty.
  const std::size_t labels = std::min<std::size_t>(data[at + 5] | (data[at + 6] << 8), size - (at + 7));
  at += 7;
  const std::string label_name = scratch() + "/matrix.labels", work_name = scratch() + "/matrix.work";
  write_file(label_name, data + at, labels);
  write_file(work_name, data + at + labels, size - at - labels);

  link::reset();
  fdm::fdm_reset();
  dm::dmm_reset_library();
  fdm::set_conversions(OBOCV, OBICV);
  fdm::set_dedata_queue([] {});
  dm::DataMatrix* d = nullptr;
  EDITOR_FUZZ_CHECK(dm::dmm_create(nullptr, &d, nullptr, nullptr) == 0 && d);
  std::vector<std::uint8_t> payload;
  // Sends whatever payload holds at the time of the call, so each event's bytes are filled in just
  // before it. An empty payload goes as a null pointer of size 0.
  auto send = [&](int number) {
    grid::IntraEvent ev;
    ev.number = static_cast<std::int16_t>(number);
    ev.data = payload.empty() ? nullptr : payload.data();
    ev.data_size = static_cast<std::int32_t>(payload.size());
    return dm::dmm_event(d, ev);
  };
  // The lowest double, which work_file sets as the system-missing value, then the highest, then
  // the one next above the lowest.
  const double machine[3] = {-1.7976931348623157e308, 1.7976931348623157e308, -1.7976931348623155e308};
  payload.assign(reinterpret_cast<const std::uint8_t*>(machine), reinterpret_cast<const std::uint8_t*>(machine) + 24);
  send(grid::INTRAPRINI);
  // The label file, then each variable's record and its report.
  payload.assign(5 + label_name.size(), 0);
  // The event's layout is the name's length in four bytes, a byte set to 1, then the name without
  // a terminator.
  const auto n = static_cast<std::int32_t>(label_name.size());
  std::memcpy(payload.data(), &n, 4);
  payload[4] = 1;
  std::memcpy(payload.data() + 5, label_name.data(), label_name.size());
  send(grid::INTRADEWRK);
  for (std::size_t v = 0; v < variables; ++v) {
    std::vector<std::uint8_t> r(records + v * kRecord, records + (v + 1) * kRecord);
    // Only the dictionary number is forced, to match the report that follows; the other 56 bytes
    // stay arbitrary. The record goes in before its report, so the matrix can find it when the
    // event arrives.
    r[0] = 1;
    link::dictionary_record(1, r.data(), r.size(), false);
    payload.assign(5, 0);
    payload[0] = 1;
    const auto number = static_cast<std::int32_t>(v + 1);
    std::memcpy(payload.data() + 1, &number, 4);
    send(grid::INTRADICADD);
  }
  // The work file: as many words a case as the records' positions and
  // widths reach.
  std::int32_t words = 0;
  for (std::size_t v = 0; v < variables; ++v) {
    std::int32_t position = 0;
    std::memcpy(&position, records + v * kRecord + 12, 4);
    const int width = records[v * kRecord + 10];
    // A width counts in 8-byte words rounded up, and 0 takes one word. Position 5 with width 20
    // takes 3 words and so reaches word 7. The clamp keeps a wild position from giving a huge
    // case: the most is 64 + 32 - 1 = 95.
    words = std::max<std::int32_t>(words, std::clamp(position, 0, 64) + (width > 0 ? (width + 7) / 8 : 1) - 1);
  }
  // The seven words fill 28 bytes with the name's length last, the same layout as in work_file.
  // The number of cases is passed as it came and need not agree with the file's size.
  const std::int32_t fields[7] = {0, words, 0, cases, flags & 1, 0, static_cast<std::int32_t>(work_name.size())};
  payload.assign(29 + work_name.size(), 0);
  std::memcpy(payload.data(), fields, sizeof fields);
  std::memcpy(payload.data() + 29, work_name.data(), work_name.size());
  send(grid::INTRADEACT);
  // What the grid asks of every cell of the first cases, with and without
  // value labels, and of every column.
  for (std::int16_t mode : {std::int16_t{0}, std::int16_t{1}}) {
    dm::dmm_set_label_mode(d, mode);
    // Goes one past the last variable, so each question is also asked of a column that has no
    // record.
    for (std::int32_t v = 1; v <= static_cast<std::int32_t>(variables) + 1; ++v) {
      std::int32_t out = 0, type_class = 0, subclass = 0, width = 0, decimals = 0;
      dm::dmm_column_width(d, v, &out);
      dm::dmm_display_width(d, v, &out);
      dm::dmm_alignment(d, v, &out);
      dm::dmm_type_class(d, v, 0, 0, &type_class, &subclass, &width, &decimals);
      const char* text = nullptr;
      dm::dmm_name(d, v, &text);
      dm::dmm_variable_label(d, v, &text);
      dm::LabelPairs pairs;
      dm::dmm_label_texts(d, v, &pairs);
      dm::dmm_free_label_texts(&pairs);
      for (std::int32_t k = 1; k <= 3; ++k) {
        const char* cell = nullptr;
        // A refusal or a null text is accepted; a text that is given must end within 4096 bytes.
        if (dm::dmm_cell_text(d, v, k, 1, mode, &cell) == 0 && cell) EDITOR_FUZZ_CHECK(std::strlen(cell) < 4096);
        if (dm::dmm_edit_text(d, v, k, 1, &cell) == 0 && cell) EDITOR_FUZZ_CHECK(std::strlen(cell) < 4096);
      }
    }
  }
  dm::dmm_destroy(d);
  fdm::set_dedata_queue(nullptr);
  fdm::fdm_reset();
  link::reset();
  std::remove(label_name.c_str());
  std::remove(work_name.c_str());
}

// ---- clipboard text ----------------------------------------------------------

void clipboard_text(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const grid::clipboard::TextShape shape = grid::clipboard::count_text(text);
  EDITOR_FUZZ_CHECK(shape.rows >= 0 && shape.columns >= 0);
  // Each row must be paid for by at least one byte, so an empty text has no rows.
  EDITOR_FUZZ_CHECK(static_cast<std::size_t>(shape.rows) <= size);
  grid::clipboard::TextReader reader(text);
  std::size_t characters = 0;
  std::int32_t widest = 0;
  // The second pass repeats the first after a rewind and must keep within the same limits.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::int32_t r = 0; r < shape.rows; ++r) {
      std::string field;
      std::int32_t fields = 0;
      while (reader.next(field)) {
        EDITOR_FUZZ_CHECK(field.size() <= static_cast<std::size_t>(grid::clipboard::kFieldLimit));
        // An empty line gives one empty field.
        EDITOR_FUZZ_CHECK(++fields <= std::max(shape.columns, 1));
        characters += field.size();
      }
      widest = std::max(widest, fields);
      reader.end_row();
    }
    std::string beyond;
    // After the last counted row the reader may offer an empty field at most; any text there would
    // be a row count_text missed.
    EDITOR_FUZZ_CHECK(!reader.next(beyond) || beyond.empty());
    reader.rewind();
  }
  // Summed over both passes, in each of which a byte of the text may appear in a field only once.
  EDITOR_FUZZ_CHECK(characters <= 2 * size);
  EDITOR_FUZZ_CHECK(widest <= std::max(shape.columns, 1));
}

}  // namespace zevo::fuzz::editor
