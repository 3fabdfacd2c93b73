// Variable attributes as the grid and the dialogs read them, the setters of
// column width and alignment, the default new-variable record and the type
// classes; the matrix's own engine request, dictionary records, default
// names and the text routines of command lines.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dataeditor/matrix/data_matrix.h"
#include "platform/zevolink/zevolink.h"
#include "platform/zevomem/zevomem.h"

namespace zevo::grid::matrix {

// Answers questions about one variable of the grid, such as its name, format class, widths and
// label texts, and builds records, default names and command text. The readers load the variable
// into the matrix's current record with dmm_load_variable and answer from it, from the
// per-variable table or from a fallback. Texts leave through one shared buffer, so a caller must
// use or copy one before asking for the next. Commands take another path: dmm_send_command begins
// a request, submits a line and ends the request, with one handle and one nesting count shared by
// all matrices.
std::int32_t& completion_word();

namespace {

// The heap is opened on first use and the handle kept, because a block must go back to the heap it
// came from. A failed open leaves 0, so the next call tries again.
MEM_HEAP dmm_heap() {
  static MEM_HEAP heap = 0;
  if (heap == 0) heap = mem_heap_open("DMM");
  return heap;
}

// Null stands for a null text, an empty text and a failed allocation alike. A caller that must
// tell these apart has to look at the text first, as dmm_fetch_record does.
char* copy_label(const char* text) {
  if (!text || !*text) return nullptr;
  const std::size_t n = std::strlen(text);
  auto* copy = static_cast<char*>(mem_heap_alloc(n + 1, dmm_heap(), "label"));
  if (copy) std::memcpy(copy, text, n + 1);
  return copy;
}

void put_text(const char* text, const char** out) {
  std::snprintf(text_buffer(), kTextBufferSize, "%s", text ? text : "");
  if (out) *out = text_buffer();
}

// The record a reader answers from: the variable's, or the default record.
const VariableRecord* record_for(DataMatrix* d, std::int32_t v) {
  // Null comes back without a matrix, and also when the load fails and there is no default record,
  // so callers test the result.
  if (!d) return nullptr;
  return dmm_load_variable(d, v, 0) == 0 ? d->current : d->default_record;
}

// Variable numbers start at 1, and the last valid one equals variable_count.
bool beyond(DataMatrix* d, std::int32_t v) { return !d || v < 1 || v > d->variable_count; }

struct DateForm {
  int type, width;
};
// The index in this table is the subclass number of class 4: dmm_type_class finds it from type and
// width, and dmm_class_format turns it back into the type. Reordering the rows would change the
// meaning of subclass numbers held by callers.
constexpr DateForm kDateForms[27] = {
    {20, 11}, {20, 9},  {23, 10}, {23, 8},  {38, 10}, {38, 8},  {24, 5},  {24, 7},  {29, 8},
    {29, 6},  {28, 8},  {28, 6},  {30, 10}, {30, 8},  {22, 17}, {22, 20}, {22, 23}, {21, 5},
    {21, 8},  {21, 11}, {25, 9},  {25, 12}, {25, 15}, {26, 9},  {26, 3},  {27, 9},  {27, 3}};
struct DollarForm {
  int width, decimals;
};
// Here too the index is the subclass, for class 5, matched on width and decimals together.
constexpr DollarForm kDollarForms[12] = {{2, 0}, {3, 0},  {4, 0},  {7, 2},  {6, 0},  {9, 2},
                                         {8, 0}, {11, 2}, {12, 0}, {15, 2}, {16, 0}, {19, 2}};

struct FormatName {
  const char* name;
  bool decimals;
};
// Indexed by format code. Codes without a name give an empty one, which dmm_format_text takes as a
// sign to write nothing.
const FormatName& format_name(int code) {
  static const FormatName names[42] = {
      {"", false},      {"A", false},     {"AHEX", false},     {"COMMA", true}, {"DOLLAR", true},
      {"F", true},      {"IB", true},     {"PIBHEX", false},   {"P", true},     {"PIB", true},
      {"PK", true},     {"RB", false},    {"RBHEX", false},    {"", false},     {"", false},
      {"Z", true},      {"N", false},     {"E", true},         {"", false},     {"", false},
      {"DATE", false},  {"TIME", true},   {"DATETIME", true},  {"ADATE", false}, {"JDATE", false},
      {"DTIME", true},  {"WKDAY", false}, {"MONTH", false},    {"MOYR", false}, {"QYR", false},
      {"WKYR", false},  {"PCT", true},    {"DOT", true},       {"CCA", true},   {"CCB", true},
      {"CCC", true},    {"CCD", true},    {"CCE", true},       {"EDATE", false}, {"SDATE", false},
      {"", false},      {"", false}};
  static const FormatName none{"", false};
  return code >= 0 && code < 42 ? names[code] : none;
}

}  // namespace

// ---- readers -----------------------------------------------------------------

int dmm_name(DataMatrix* d, std::int32_t v, const char** text) {
  // A variable that is out of range or cannot be loaded is called "var", and the result is still
  // 0.
  if (beyond(d, v) || dmm_load_variable(d, v, 0) != 0) {
    put_text("var", text);
    return 0;
  }
  put_text(d->current->name, text);
  return 0;
}

int dmm_variable_label(DataMatrix* d, std::int32_t v, const char** text) {
  const VariableRecord* r = record_for(d, v);
  put_text(r && r->label ? r->label : "", text);
  return 0;
}

// Splits a format into a class and a subclass for the dialogs. The write format is used when which
// is 1 and flag is 0, otherwise the print format. A type with no class of its own becomes class 8
// with the type code as subclass. Any of the output pointers may be null.
int dmm_type_class(DataMatrix* d, std::int32_t v, std::int16_t which, std::int16_t flag, std::int32_t* cls,
                   std::int32_t* sub, std::int32_t* width, std::int32_t* decimals) {
  const VariableRecord* r = record_for(d, v);
  // The answer when there is no record at all: type 5, width 8, 2 decimals.
  std::uint8_t f[3] = {5, 8, 2};
  if (r) std::memcpy(f, which == 1 && flag == 0 ? r->write : r->print, 3);
  if (width) *width = f[1];
  if (decimals) *decimals = f[2];
  int c = 8, s = f[0];
  switch (f[0]) {
    case 1: c = 7, s = 0; break;
    case 3: c = 1, s = 0; break;
    case 5: c = 0, s = 0; break;
    case 17: c = 3, s = 0; break;
    case 32: c = 2, s = 0; break;
    case 4:
      // Subclass -1 means that no listed form fits. For example, type 4 with width 9 and 2
      // decimals matches row 5, while width 10 with 2 decimals stays at -1.
      c = 5, s = -1;
      for (int i = 0; i < 12; ++i)
        if (kDollarForms[i].width == f[1] && kDollarForms[i].decimals == f[2]) s = i;
      break;
    default:
      if (f[0] >= 33 && f[0] <= 37) {
        // Types 33 to 37 become subclasses 0 to 4, so type 35 gives class 6, subclass 2;
        // dmm_class_format adds the 33 back.
        c = 6, s = f[0] - 33;
      } else if ((f[0] >= 20 && f[0] <= 30) || f[0] == 38) {
        // Matched on type and width: type 20 with width 9 is subclass 1, and type 20 with width 10
        // is in no row and keeps -1.
        c = 4, s = -1;
        for (int i = 0; i < 27; ++i)
          if (kDateForms[i].type == f[0] && kDateForms[i].width == f[1]) s = i;
      }
      break;
  }
  if (cls) *cls = c;
  if (sub) *sub = s;
  return 0;
}

// The way back from class and subclass to a format type. Only class 7 has a string width; the
// others give 0.
int dmm_class_format(std::int32_t cls, std::int32_t sub, std::int32_t width, std::int32_t* string_width,
                     std::int32_t* type) {
  if (string_width) *string_width = cls == 7 ? width : 0;
  int t = 0;
  switch (cls) {
    case 0: t = 5; break;
    case 1: t = 3; break;
    case 2: t = 32; break;
    case 3: t = 17; break;
    case 4:
      if (sub >= 0 && sub <= 26) t = kDateForms[sub].type;
      break;
    case 5: t = 4; break;
    case 6:
      if (sub >= 0 && sub <= 4) t = 33 + sub;
      break;
    case 7: t = 1; break;
    case 8: t = sub; break;
    default: break;
  }
  // With an unknown class or a subclass out of range, the caller's type is left as it was. Callers
  // therefore set a default first, as the class conversions do with 5.
  if (type && t != 0) *type = t;
  return 0;
}

int dmm_display_width(DataMatrix* d, std::int32_t v, std::int32_t* out) {
  const VariableRecord* r = record_for(d, v);
  std::int32_t n = 8;
  if (r) {
    // The fixed width applies when labels are shown in place of values and the variable has some.
    // The range test keeps it from being used for the default record, which also answers for
    // numbers outside the file.
    if (d->label_mode != 0 && r->label_count > 0 && !beyond(d, v))
      n = 61;
    else
      n = r->string_width > 0 ? r->string_width : r->print[1];
  }
  if (out) *out = n;
  return 0;
}

int dmm_column_width(DataMatrix* d, std::int32_t v, std::int32_t* out) {
  std::int32_t n = 8;
  if (!beyond(d, v)) {
    // A width of -1 in the table means that none is set. Any other width is used without loading
    // the variable.
    if (v <= d->entries_in_use && d->table[v].column_width != -1) {
      n = d->table[v].column_width;
    } else if (dmm_load_variable(d, v, 0) == 0) {
      const VariableRecord& r = *d->current;
      // The table is tested again after the load, and its entry is read as it then stands.
      if (v <= d->entries_in_use) {
        n = d->table[v].column_width;
      } else {
        // Without a table entry the width comes from the record: strings are cut to 16 columns,
        // and the result is widened to fit the name. A string of width 40 named "city" gets 16; a
        // number of print width 4 named "income" gets 6.
        n = r.string_width > 0 ? std::min<int>(r.string_width, 16) : r.print[1];
        n = std::max<std::int32_t>(n, static_cast<std::int32_t>(std::strlen(r.name)));
      }
    }
  }
  if (out) *out = n;
  return 0;
}

int dmm_alignment(DataMatrix* d, std::int32_t v, std::int32_t* out) {
  std::int32_t a = 1;
  if (!beyond(d, v)) {
    if (v <= d->entries_in_use && d->table[v].alignment != -1)
      a = d->table[v].alignment;
    else if (dmm_load_variable(d, v, 0) == 0)
      a = d->current->string_width > 0 ? 0 : 1;
  }
  if (out) *out = a;
  return 0;
}

// Gives the caller its own copies of the values, as edit texts, and of the labels; they are
// released with dmm_free_label_texts. A variable without labels gives an empty result and 0, not
// an error.
int dmm_label_texts(DataMatrix* d, std::int32_t v, LabelPairs* out) {
  if (!out) return kNoArgument;
  *out = LabelPairs{};
  if (!d || dmm_load_variable(d, v, 1) != 0 || v > d->entries_in_use) return 0;
  const ValueLabelList* list = d->table[v].labels;
  if (!list || list->count <= 0) return 0;
  const VariableRecord r = *d->current;
  const auto n = static_cast<std::size_t>(list->count);
  out->values = static_cast<char**>(mem_heap_alloc(n * sizeof(char*), dmm_heap(), "values"));
  out->labels = static_cast<char**>(mem_heap_alloc(n * sizeof(char*), dmm_heap(), "labels"));
  if (!out->values || !out->labels) {
    // The count is still 0 here, so this releases just the array that was obtained, if either was.
    dmm_free_label_texts(out);
    return kNotFitting;
  }
  out->count = list->count;
  for (std::int32_t i = 0; i < list->count; ++i) {
    const ValueLabelEntry& e = list->entries[i];
    char value[kTextBufferSize] = {};
    // Lists of kind 1 hold the value as up to 8 characters; the buffer is zeroed, so the copy is
    // terminated. Other kinds are converted by the print format.
    if (list->kind == 1)
      std::memcpy(value, e.value, 8);
    else
      _DMBBIN2EDIT(r.string_width, r.print[0], r.print[1], r.print[2], 1, e.value, value);
    out->values[i] = static_cast<char*>(mem_heap_alloc(std::strlen(value) + 1, dmm_heap(), "value"));
    const char* label = e.label ? e.label : "";
    out->labels[i] = static_cast<char*>(mem_heap_alloc(std::strlen(label) + 1, dmm_heap(), "label"));
    if (!out->values[i] || !out->labels[i]) {
      dmm_free_label_texts(out);
      return kNotFitting;
    }
    std::strcpy(out->values[i], value);
    std::strcpy(out->labels[i], label);
  }
  return 0;
}

void dmm_free_label_texts(LabelPairs* p) {
  if (!p) return;
  for (std::int32_t i = 0; i < p->count; ++i) {
    if (p->values && p->values[i]) mem_heap_free(p->values[i], dmm_heap());
    if (p->labels && p->labels[i]) mem_heap_free(p->labels[i], dmm_heap());
  }
  if (p->values) mem_heap_free(p->values, dmm_heap());
  if (p->labels) mem_heap_free(p->labels, dmm_heap());
  *p = LabelPairs{};
}

// Fills the caller's record with a copy that has its own label. The record must be initialised
// beforehand, because dmm_copy_record frees the label it finds there.
int dmm_get_record(DataMatrix* d, std::int32_t v, VariableRecord* out) {
  if (!out) return kNoMemory;
  if (!d || dmm_load_variable(d, v, 0) != 0) return 1;
  dmm_copy_record(out, d->current);
  return 0;
}

int dmm_has_missing(DataMatrix* d, std::int32_t v) {
  // Negative missing codes count as well, so the test is for nonzero, not for above zero.
  return d && dmm_load_variable(d, v, 0) == 0 && d->current->missing_code != 0 ? 1 : 0;
}

int dmm_has_labels(DataMatrix* d, std::int32_t v) {
  return d && dmm_load_variable(d, v, 0) == 0 && d->current->label_count > 0 ? 1 : 0;
}

// Numbers outside the table are ignored and still give 0. Storing -1 takes the width back to
// unset, so the next read loads the variable again.
int dmm_set_column_width(DataMatrix* d, std::int32_t v, std::int16_t width) {
  if (!beyond(d, v) && v <= d->entries_in_use) d->table[v].column_width = width;
  return 0;
}

int dmm_set_alignment(DataMatrix* d, std::int32_t v, std::int16_t alignment) {
  if (!beyond(d, v) && v <= d->entries_in_use) d->table[v].alignment = alignment;
  return 0;
}

int dmm_default_format(DataMatrix* d) {
  if (!d || !d->default_record) return 0;
  VariableRecord& r = *d->default_record;
  // The label must be freed before the reset below, which would lose the pointer.
  if (r.label) mem_heap_free(r.label, dmm_heap());
  r = VariableRecord{};
  int width = 8, decimals = 2;
  char text[256] = {};
  link_get_string_setting(250, 115, text, sizeof text, "");
  // The letters before the first digit are skipped, so "F10.3" gives 10 and 3, and "F12" gives 12
  // and 0. A text with no digit keeps 8 and 2.
  const char* p = text;
  while (*p && !std::isdigit(static_cast<unsigned char>(*p))) ++p;
  if (*p) {
    width = std::atoi(p);
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p == '.' || *p == ',') ++p;
    decimals = std::isdigit(static_cast<unsigned char>(*p)) ? std::atoi(p) : 0;
    // Both numbers are limited before they are narrowed to one byte below: "F60.20" becomes 40 and
    // 16.
    width = std::clamp(width, 1, 40);
    decimals = std::clamp(decimals, 0, 16);
  }
  r.print[0] = r.write[0] = 5;
  r.print[1] = r.write[1] = static_cast<std::uint8_t>(width);
  r.print[2] = r.write[2] = static_cast<std::uint8_t>(decimals);
  return 0;
}

// ---- records and names -------------------------------------------------------

const char* dmm_shared_name(std::int32_t v) {
  const std::uint8_t* r = link_variable_record(1, v);
  return r ? reinterpret_cast<const char*>(r + LINK_REC_NAME) : nullptr;
}

std::int32_t dmm_find_variable(const char* name) { return name ? link_find_variable(1, name) : 0; }

int dmm_name_exists(DataMatrix*, const char* name) { return dmm_find_variable(name) != 0 ? 1 : 0; }

int dmm_fetch_record(std::int32_t n, VariableRecord* out) {
  // Record numbers run from 1 through the sum of both dictionary counts.
  const std::int32_t count = link_dict_count(1, 0) + link_dict_count(1, 1);
  if (n <= 0 || n > count) return kBadNumber;
  if (!out) return kNoRecord;
  const std::uint8_t* s = link_variable_record(1, n);
  if (!s) return kNoArgument;
  std::memcpy(out->name, s + LINK_REC_NAME, 8);
  out->name[8] = '\0';
  // Names end at the first blank or NUL.
  for (int i = 0; i < 8; ++i)
    if (out->name[i] == ' ') out->name[i] = '\0';
  out->string_width = s[LINK_REC_WIDTH];
  out->number = n;
  std::memcpy(&out->position, s + LINK_REC_POSITION, 4);
  std::memcpy(out->print, s + LINK_REC_PRINT, 3);
  std::memcpy(out->write, s + LINK_REC_WRITE, 3);
  // The byte is signed: 0xFE must read as -2, not 254, since the missing-value code tells negative
  // codes apart.
  out->missing_code = static_cast<std::int8_t>(s[LINK_REC_MISSING_CODE]);
  std::memcpy(out->missing, s + LINK_REC_MISSING, 24);
  // OUT may be a record in use: its old label is released first. A fresh record must therefore
  // start with a null label, as dmm_new_record gives it.
  if (out->label) mem_heap_free(out->label, dmm_heap());
  out->label = nullptr;
  std::int32_t at = 0, position = 0, labels = 0;
  std::memcpy(&at, s + LINK_REC_LABEL, 4);
  std::memcpy(&labels, s + LINK_REC_LABEL_COUNT, 4);
  std::memcpy(&position, s + LINK_REC_LABEL_POSITION, 4);
  // The record counts label positions from 1; one below names no labels.
  out->label_position = position >= 1 ? position - 1 : -1;
  out->label_count = labels;
  // The label is found by its byte offset from the start of the engine's record; 0 or less means
  // there is none.
  if (at > 0) {
    const char* text = reinterpret_cast<const char*>(s + at);
    // An empty label stays null and is no error. kRefused means the copy failed, with the other
    // fields already filled.
    if (*text && !(out->label = copy_label(text))) return kRefused;
  }
  return 0;
}

// The record is constructed in a heap block, so it must be released with dmm_free_record and not
// with delete.
VariableRecord* dmm_new_record() {
  void* block = mem_heap_alloc(sizeof(VariableRecord), dmm_heap(), "record");
  return block ? new (block) VariableRecord() : nullptr;
}

void dmm_free_record(VariableRecord* r) {
  if (!r) return;
  if (r->label) mem_heap_free(r->label, dmm_heap());
  mem_heap_free(r, dmm_heap());
}

void dmm_copy_record(VariableRecord* to, const VariableRecord* from) {
  // Copying a record onto itself has to stop here: the next step would free the label that is
  // about to be copied.
  if (!to || !from || to == from) return;
  if (to->label) mem_heap_free(to->label, dmm_heap());
  *to = *from;
  // The assignment above copied the pointer of the other record. Replacing it with a copy gives
  // each record its own label to free.
  to->label = copy_label(from->label);
}

// BUFFER needs 9 bytes for the 8 characters and the terminator. The counter moves on with each
// try, so two calls in a row differ even if the first name was not used yet.
int dmm_default_name(DataMatrix* d, char* buffer) {
  if (!d || !buffer) return 0;
  // At most one round of the names: a file that holds all of them gets the
  // next one anyway.
  for (int tries = 0; tries < 99999; ++tries) {
    // After 99999 the numbers start again, so the next name tried is VAR00001 and the text stays
    // at five digits.
    if (d->default_name_counter > 99998) d->default_name_counter = 0;
    const int n = ++d->default_name_counter;
    std::snprintf(buffer, 9, "VAR%05d", n);
    if (!dmm_name_exists(d, buffer)) break;
  }
  return 0;
}

// Sets the counter to the highest number found in names of the default form, so that
// dmm_default_name continues after it. With VAR00003 and var12 in the file, the next name tried is
// VAR00013.
void dmm_scan_default_names(DataMatrix* d) {
  if (!d) return;
  d->default_name_counter = 0;
  const std::int32_t count = dmm_variable_count(d);
  for (std::int32_t v = 1; v <= count; ++v) {
    const char* name = dmm_shared_name(v);
    if (!name) break;
    // Names keep their case here: VAR00001 and var00001 both count.
    if (strncasecmp(name, "var", 3) != 0) continue;
    const char* digits = name + 3;
    std::size_t n = 0;
    while (n < 5 && std::isdigit(static_cast<unsigned char>(digits[n]))) ++n;
    // Names with no digit after "var", or with something else after the digits, such as "VAR1A",
    // do not count.
    if (n == 0 || (digits[n] != '\0' && digits[n] != ' ')) continue;
    d->default_name_counter = std::max(d->default_name_counter, std::atoi(std::string(digits, n).c_str()));
  }
}

// ---- text routines of command lines --------------------------------------------

void dmm_format_text(std::int16_t type, std::int16_t width, std::int16_t decimals, char* out) {
  if (!out) return;
  const FormatName& f = format_name(type);
  if (!*f.name) return;
  if (f.decimals && decimals > 0)
    std::sprintf(out, "%s%d.%d", f.name, width, decimals);
  else
    std::sprintf(out, "%s%d", f.name, width);
}

void dmm_command_value(std::int16_t string_width, const void* value, char* out) {
  if (!out || !value) return;
  if (string_width > 0) {
    // At most 8 bytes are read, because that is all a value cell holds.
    dmm_quote(out, static_cast<const char*>(value), std::min<std::int16_t>(string_width, 8));
    return;
  }
  double x;
  std::memcpy(&x, value, 8);
  // The two range ends are written as keywords; other numbers get 20 significant digits, more than
  // the 17 that identify a double, so they read back as the same value.
  if (x == lowest_value())
    std::strcpy(out, "LO");
  else if (x == highest_value())
    std::strcpy(out, "HI");
  else
    std::sprintf(out, "%.20g", x);
}

// Quotes inside the text are doubled: the four characters ab"c become "ab""c". OUT needs room for
// twice the length plus 3 bytes, which is 19 for a text of 8. A null text gives an empty pair of
// quotes.
void dmm_quote(char* out, const char* text, std::int16_t length) {
  if (!out) return;
  char* p = out;
  *p++ = '"';
  for (std::int16_t i = 0; text && i < length; ++i) {
    if (text[i] == '"') *p++ = '"';
    *p++ = text[i];
  }
  *p++ = '"';
  *p = '\0';
}

// ---- the matrix's engine request -----------------------------------------------

namespace {
// The handle is nonzero while nesting is above 0: the first begin opens it, later begins share it,
// and the last end closes it.
std::int32_t request_handle = 0;
std::int16_t nesting = 0;
}  // namespace

std::int16_t dmm_begin_request() {
  if (request_handle == 0) {
    std::int16_t status = 0;
    const std::int32_t h = link_open_request(&status);
    // A failed open returns before nesting is raised, so the caller must not answer it with an
    // end.
    if (status != 0 || h == 0) return kRequestFailed;
    request_handle = h;
  }
  ++nesting;
  return 0;
}

std::int16_t dmm_end_request() {
  if (nesting > 0) --nesting;
  if (nesting == 0 && request_handle != 0) {
    const std::int32_t r = link_close_request(request_handle);
    // Cleared even if the close failed, so that the next begin opens a new request and does not
    // reuse a closed handle.
    request_handle = 0;
    if (r != 0) return kRequestFailed;
  }
  return 0;
}

// Kind 0 ends a request, 1 and 2 begin one. Any other kind, or a nonzero flag, does nothing and
// gives 0.
std::int16_t dmm_request(DataMatrix*, std::int16_t kind, std::int16_t flag) {
  if (flag != 0) return 0;
  if (kind == 0) return dmm_end_request();
  if (kind == 1 || kind == 2) return dmm_begin_request();
  return 0;
}

std::int16_t dmm_submit(const char* text) {
  if (!text || request_handle == 0) return kNoArgument;
  // The engine link is given the address of the completion word, and dmm_line_pending later reads
  // the same word.
  const std::int32_t r = link_submit_line(request_handle, text, &completion_word());
  return r == 0 ? 0 : r == 1 ? kRefused : kNoArgument;
}

int dmm_line_pending() { return completion_word() != 0 ? 1 : 0; }

int dmm_pending(DataMatrix* d) { return d && d->view ? dmm_line_pending() : 0; }

std::int16_t dmm_send_command(DataMatrix* d, const char* text) {
  const std::int16_t begun = dmm_request(d, 2, 0);
  // A failed begin returns at once, with nothing to end. Past this point the end must run even if
  // the submit fails, or the nesting count would stay too high.
  if (begun != 0) return begun;
  const std::int16_t submitted = dmm_submit(text);
  const std::int16_t ended = dmm_request(d, 0, 0);
  // Nonzero if either step failed. When both fail the bits of the two codes are mixed, so test for
  // 0 and not for a particular code.
  return static_cast<std::int16_t>(submitted | ended);
}

}  // namespace zevo::grid::matrix
