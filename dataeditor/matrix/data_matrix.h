// The data matrix: the data editor's model of the working file. It holds no
// copy of the data: cell values live in the data manager's view, variable
// attributes in the channel's dictionary 1. It adds a variable table that
// caches each variable's record, column width, alignment and value labels;
// a cell window (a block of cases by variables copied out of the data
// manager, so that drawing a screenful does not ask cell by cell); the
// shared value and text buffers every read returns through; the
// conversions between stored values and the texts shown and typed; its own
// engine request; and the reading of the engine's value-label file.
//
// Variables and cases are numbered from 1. Results are 0 on success, else
// the codes below or a data manager or conversion code. Text results point
// into the shared text buffer and stay valid until the next such call.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "dataeditor/editor_instance.h"
#include "dataeditor/include/zevogrid_labels.h"
#include "dataeditor/manager/data_manager.h"

namespace zevo::grid::matrix {

// Result codes.
inline constexpr int kNotFitting = 1;      // refill: not one column fits; label not found
inline constexpr int kNoArgument = 2;      // missing argument, no dictionary record, line refused
inline constexpr int kRefused = 3;         // line refused with status 1; no memory for a label
inline constexpr int kNoMemory = 5;        // creating the data matrix
inline constexpr int kRequestFailed = 6;   // the matrix's request would not open or close
inline constexpr int kBadNumber = 8;       // variable number out of range for the dictionary
inline constexpr int kNoRecord = 9;        // no record to fill
inline constexpr int kStoreRange = 102;    // out of range for a store or a load
inline constexpr int kReadRange = 103;     // out of range for a read

// The cell window's size: DMB_SIZE when it holds 256 to 1,048,576, else this.
inline constexpr std::int32_t kDefaultWindowSize = 8000;
inline constexpr int kValueBufferSize = 260, kTextBufferSize = 258;

// The data matrix's copy of one variable's dictionary attributes.
struct VariableRecord {
  char name[9] = {};
  std::uint8_t string_width = 0;  // 0 numeric
  std::int32_t number = 0;
  std::int32_t position = 0;      // first 8-byte word of the variable in a case, from 1
  std::uint8_t print[3] = {};     // type code, width, decimals
  std::uint8_t write[3] = {};
  std::int8_t missing_code = 0;   // 0 none; 1-3 values; -2 range; -3 range and value
  std::uint8_t missing[3][8] = {};
  char* label = nullptr;          // own copy (heap DMM); null none
  std::int32_t label_position = 0;  // byte position of the first value label
  std::int32_t label_count = 0;
};

using ValueLabelEntry = ::zevo_label_entry;
using ValueLabelList = ::zevo_label_list;

// Entry n of the variable table belongs to variable n; entry 0 to none.
struct VariableEntry {
  std::int16_t column_width = -1;  // characters; -1 not yet set
  std::int16_t alignment = -1;     // 0 left, 1 right, 2 centre; -1 not yet set
  VariableRecord* record = nullptr;
  ValueLabelList* labels = nullptr;  // sorted by value
};

struct DataMatrix {
  std::int32_t variable_count = 0;
  std::int32_t case_count = 0;
  std::int32_t first_visible_variable = 0, last_visible_variable = 0;
  std::int32_t first_visible_case = 0, last_visible_case = 0;
  std::int32_t default_name_counter = 0;
  manager::DataView* view = nullptr;
  VariableRecord* current = nullptr;
  std::int32_t current_variable = 0;  // 0 none
  VariableRecord* default_record = nullptr;
  VariableRecord* edit_record = nullptr;
  VariableEntry* table = nullptr;
  std::int32_t table_capacity = 0;
  std::int32_t entries_in_use = 0;
  std::int32_t window_size = kDefaultWindowSize;
  std::uint8_t* window = nullptr;
  std::int32_t window_first_variable = 0, window_last_variable = 0;
  std::int32_t window_first_case = 0, window_last_case = 0;
  std::int32_t window_row_length = 0;
  std::int16_t label_mode = 0;
  std::FILE* label_stream = nullptr;
};

// Label pairs for the Labels dialog.
struct LabelPairs {
  std::int32_t count = 0;
  char** values = nullptr;
  char** labels = nullptr;
};

// The editor's data matrix (from its instance); null while there is none.
DataMatrix* the_matrix();
// The data manager's view the editor's data matrix holds; null when none.
manager::DataView* the_view();

// The shared buffers and the machine values of the engine.
std::uint8_t* value_buffer();
char* text_buffer();
double sysmis_value();
double highest_value();
double lowest_value();

// ---- lifecycle and view ----------------------------------------------------
int dmm_conv_init();
int dmm_create(void* unused, DataMatrix** out, std::int32_t* second, std::int32_t* third);
// Closes and frees everything the matrix holds, then the record.
void dmm_destroy(DataMatrix* d);
int dmm_reset_default(DataMatrix* d);
int dmm_set_view(DataMatrix* d, std::int32_t first_variable, std::int32_t last_variable,
                 std::int32_t first_case, std::int32_t last_case);
int dmm_set_label_mode(DataMatrix* d, std::int16_t mode);
int dmm_event(DataMatrix* d, IntraEvent& event);
int dmm_close(DataMatrix* d);
// The read (1) or write (2) lock on the data, 0 releases; true when granted.
// One thread reads and writes, so a lock is granted whenever the matrix
// exists.
bool dmm_lock(DataMatrix* d, int kind);

// ---- counts and cells --------------------------------------------------------
std::int32_t dmm_variable_count(DataMatrix* d);
std::int32_t dmm_case_count(DataMatrix* d, std::int16_t* error);
int dmm_load_variable(DataMatrix* d, std::int32_t v, std::int16_t labels);
std::int16_t dmm_cell_bytes(DataMatrix* d, std::int32_t v);
int dmm_value_bytes(DataMatrix* d, std::int32_t v, std::int32_t* out);
int dmm_read_cell(DataMatrix* d, std::int32_t v, std::int32_t k, std::int32_t refill, std::int32_t* length);
// The values of variable V in cases FIRST to LAST, dmm_cell_bytes(V) bytes
// a case one after another into OUT, read from the data manager in one
// go (the cell window is left as it is).
int dmm_read_column(DataMatrix* d, std::int32_t v, std::int32_t first, std::int32_t last, std::uint8_t* out);
int dmm_cell_value(DataMatrix* d, std::int32_t v, std::int32_t k, const void** value, std::int32_t* length);
int dmm_cell_text(DataMatrix* d, std::int32_t v, std::int32_t k, std::int32_t refill, std::int16_t labels,
                  const char** text);
int dmm_edit_text(DataMatrix* d, std::int32_t v, std::int32_t k, std::int32_t refill, const char** text);
int dmm_label_text(DataMatrix* d, std::int32_t v, const void* value, const char** text);
// Modes: 0 converts only, 1 stores a valid conversion, 2 stores whatever it
// gave, 3 clears the cell.
int dmm_set_cell_text(DataMatrix* d, std::int32_t v, std::int32_t k, std::int32_t mode, const char* text);
int dmm_set_cell_from(DataMatrix* d, std::int32_t v, std::int32_t k, const VariableRecord* source,
                      std::int32_t mode, const void* value);
int dmm_write_cell(DataMatrix* d, std::int32_t v, std::int32_t k);
int dmm_insert_case(DataMatrix* d, std::int32_t k);
int dmm_delete_cases(DataMatrix* d, std::int32_t first, std::int32_t last);

// ---- variable attributes ---------------------------------------------------
// A variable outside 1..variable count is the column beyond the last
// variable: readers answer from the default record, setters do nothing.
int dmm_name(DataMatrix* d, std::int32_t v, const char** text);
int dmm_variable_label(DataMatrix* d, std::int32_t v, const char** text);
int dmm_type_class(DataMatrix* d, std::int32_t v, std::int16_t which, std::int16_t flag, std::int32_t* type_class,
                   std::int32_t* subclass, std::int32_t* width, std::int32_t* decimals);
int dmm_display_width(DataMatrix* d, std::int32_t v, std::int32_t* out);
int dmm_column_width(DataMatrix* d, std::int32_t v, std::int32_t* out);
int dmm_alignment(DataMatrix* d, std::int32_t v, std::int32_t* out);
int dmm_missing_texts(DataMatrix* d, std::int32_t v, std::int32_t* code, char** first, char** second,
                      char** third);
int dmm_label_texts(DataMatrix* d, std::int32_t v, LabelPairs* out);
void dmm_free_label_texts(LabelPairs* pairs);
int dmm_label_list(DataMatrix* d, std::int32_t v, ValueLabelEntry** entries, std::int32_t* count);
int dmm_get_record(DataMatrix* d, std::int32_t v, VariableRecord* out);
int dmm_has_missing(DataMatrix* d, std::int32_t v);
int dmm_has_labels(DataMatrix* d, std::int32_t v);
int dmm_set_column_width(DataMatrix* d, std::int32_t v, std::int16_t width);
int dmm_set_alignment(DataMatrix* d, std::int32_t v, std::int16_t alignment);
int dmm_default_format(DataMatrix* d);
int dmm_class_format(std::int32_t type_class, std::int32_t subclass, std::int32_t width, std::int32_t* string_width,
                     std::int32_t* type);
int dmm_reserve_cases(DataMatrix* d, std::int32_t count);
int dmm_case_selected(DataMatrix* d, std::int32_t k);

// ---- the matrix's engine request, records and names --------------------------
std::int16_t dmm_begin_request();
std::int16_t dmm_end_request();
std::int16_t dmm_request(DataMatrix* d, std::int16_t kind, std::int16_t flag);
std::int16_t dmm_submit(const char* text);
int dmm_line_pending();
int dmm_pending(DataMatrix* d);
std::int16_t dmm_send_command(DataMatrix* d, const char* text);
const char* dmm_shared_name(std::int32_t v);
std::int32_t dmm_find_variable(const char* name);
int dmm_name_exists(DataMatrix* d, const char* name);
int dmm_fetch_record(std::int32_t v, VariableRecord* out);
VariableRecord* dmm_new_record();
void dmm_free_record(VariableRecord* r);
void dmm_copy_record(VariableRecord* to, const VariableRecord* from);
int dmm_default_name(DataMatrix* d, char* buffer /* 9 bytes */);
void dmm_scan_default_names(DataMatrix* d);
// The texts of command lines, written into the caller's OUT: a format
// ("F8.2"; at most 16 bytes), a value ("LO", "HI", "%.20g" or a quoted
// string of at most 8 characters; at most 32 bytes), and TEXT's LENGTH
// characters quoted with each double quote doubled (2 x LENGTH + 3 bytes).
void dmm_format_text(std::int16_t type, std::int16_t width, std::int16_t decimals, char* out);
void dmm_command_value(std::int16_t string_width, const void* value, char* out);
void dmm_quote(char* out, const char* text, std::int16_t length);

// ---- conversions -------------------------------------------------------------
int dmm_value_text(std::int32_t string_width, std::int32_t type, std::int32_t width, std::int32_t decimals,
                   const void* value, char* out);
int dmm_text_value(std::int32_t string_width, std::int32_t type, const char* text, void* out);
int dmm_missing_text(const void* value, std::int16_t string_width, std::int16_t type, std::int16_t width,
                      std::int16_t decimals, char* out);
int dmm_class_text_value(std::int32_t type_class, std::int32_t subclass, std::int32_t width, const char* text,
                         void* out);
int dmm_class_value_text(std::int32_t type_class, std::int32_t subclass, std::int32_t width,
                         std::int32_t decimals, const void* value, char* out);
int dmm_class_edit_text(std::int32_t type_class, std::int32_t subclass, std::int32_t width,
                        std::int32_t decimals, const void* value, char* out);
// The custom currencies the engine announced (recorded only: the engine's
// converter holds them already).
void dmm_set_currencies(const std::uint8_t* data, std::size_t size);

// ---- value labels ----------------------------------------------------------
void label_path_set(const char* path);
// The length of the file of F (its position kept); -1 when unknown.
std::int64_t label_file_length(std::FILE* f);
const std::string& label_path();
ValueLabelList* label_list_new(std::int32_t count);
std::size_t label_read(void* buffer, std::int16_t size, std::int16_t count, std::FILE** stream);
int dmm_load_labels(DataMatrix* d, std::int32_t v);
void dmm_free_labels(DataMatrix* d, std::int32_t v);
int dmm_compare_values(const ValueLabelEntry* a, const ValueLabelEntry* b, std::int32_t string_width);
int dmm_find_label(DataMatrix* d, std::int32_t v);
int dmm_label_value(DataMatrix* d, std::int32_t v, const char* label);

// ---- reporting wrappers --------------------------------------------------------
// Each calls its operation and, on a nonzero result, shows base + result in
// the editor's error box; the result is returned unchanged.
namespace reported {
int conv_init();                                                         // 3000
int create(void* unused, DataMatrix** out, std::int32_t* a, std::int32_t* b);  // 3100
int set_view(DataMatrix* d, std::int32_t fv, std::int32_t lv, std::int32_t fc, std::int32_t lc);  // 3200
std::int16_t request(DataMatrix* d, std::int16_t kind, std::int16_t flag);  // 3300
int insert_case(DataMatrix* d, std::int32_t k);                          // 3600
int cell_text(DataMatrix* d, std::int32_t v, std::int32_t k, std::int32_t refill, std::int16_t labels,
              const char** text);                                         // 3800
int edit_text(DataMatrix* d, std::int32_t v, std::int32_t k, std::int32_t refill, const char** text);  // 3900
int name(DataMatrix* d, std::int32_t v, const char** text);              // 3320
int variable_label(DataMatrix* d, std::int32_t v, const char** text);    // 3340
int missing_texts(DataMatrix* d, std::int32_t v, std::int32_t* code, char** a, char** b, char** c);  // 3360
int alignment(DataMatrix* d, std::int32_t v, std::int32_t* out);         // 3380
int set_alignment(DataMatrix* d, std::int32_t v, std::int16_t alignment);  // 3390
int column_width(DataMatrix* d, std::int32_t v, std::int32_t* out);      // 3410
int set_column_width(DataMatrix* d, std::int32_t v, std::int16_t width);  // 3420
int type_class(DataMatrix* d, std::int32_t v, std::int16_t which, std::int16_t flag, std::int32_t* c,
               std::int32_t* s, std::int32_t* w, std::int32_t* dec);      // 3430
int label_texts(DataMatrix* d, std::int32_t v, LabelPairs* out);         // 3450
int label_list(DataMatrix* d, std::int32_t v, ValueLabelEntry** entries, std::int32_t* count);  // 3460
int event(DataMatrix* d, IntraEvent& event);                             // 3520, 1 as message 29
int pending(DataMatrix* d);                                              // 3530
std::int32_t case_count(DataMatrix* d);                                  // 3540 + error word
}  // namespace reported

// Reads of the data manager the matrix has made (tests count them).
std::int64_t& manager_reads();
// Back to the library's first state (tests): request, buffers, label path.
void dmm_reset_library();

}  // namespace zevo::grid::matrix
