// The data editor's data manager: its own view of the working file's cases.
// It reads the engine's work file in place (fixed-length or compressed case
// records), finds cases of a compressed file through a position index, keeps
// every case the user changes in a private temporary file, maps view case
// numbers to where their latest values lie, applies dictionary changes to a
// case lazily when it is loaded, follows the engine's events (system-missing
// value, filter, USE range, dictionary locks) and sends the cases back to
// the engine when it reads the editor's data. It never writes the engine's
// files. File offsets and stream positions are 64-bit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zevo::grid::manager {

// Status values of the data manager.
inline constexpr int kDone = 0, kReadError = 1, kBadState = 2, kNoMemory = 3, kDiskFull = 4,
                     kCannotOpen = 5, kOutOfRange = 10, kNothing = 11;

// ---- compressed case stream ----------------------------------------------

// The two values the one-byte codes 255 and 254 stand for (bit patterns):
// eight zero bytes until a stream is opened, then the system-missing value
// passed and eight blanks.
extern std::uint64_t cmp_sysmis;
extern std::uint64_t cmp_blanks;

struct CaseStream {
  std::FILE* file = nullptr;
  std::int64_t data_start = 0;
  std::int64_t block_offset = -8;  // offset of the block held
  std::int64_t physical = -1;      // where the stream is known to stand; -1 unknown
  std::int64_t logical = -1;       // where the next read must start; -1 unknown
  int next_code = 8;               // 8: the held block is used up
  int layout = 0;                  // nonzero: the earlier product's code table
  std::uint8_t block[8] = {};
};

// Reader statuses: 0 done, 1 end of data, 2 read error or data ending inside
// a case, 3 seek failure.
int cmp_stream_init(std::FILE* file, std::int64_t data_start, std::uint64_t sysmis, CaseStream& s, int layout);
int cmp_read_block(CaseStream& s);
int cmp_case_decode(CaseStream& s, std::uint64_t* out, std::int64_t count);
int cmp_case_skip(CaseStream& s, std::int64_t count);
std::int64_t cmp_position(const CaseStream& s);
int cmp_restore(CaseStream& s, std::int64_t position);
int cmp_seek(CaseStream& s, std::int64_t offset, int origin);
std::int64_t cmp_tell(CaseStream& s);
std::size_t cmp_read(CaseStream& s, void* buffer, std::size_t size, std::size_t count);
// The one-code conversions of the temporary case file.
int cmp_code_of(std::uint64_t bits);
std::uint64_t cmp_code_value(int code);
// The values of codes 0 to 253 (bit patterns), indexed by code.
const std::uint64_t* cmp_code_values();
// The size of FILE now, apart from its stream's buffer (0 when unknown):
// the engine may still be writing the work file a view opened.
std::int64_t fdm_file_size(std::FILE* file);
// Reader status to data manager status: 0 -> 0, 2 -> 1, others -> 2.
int fdm_status_of(int reader_status);

// ---- case buffer ----------------------------------------------------------

struct CaseBuffer {
  std::int32_t case_number = 0;  // 0: none
  bool changed = false;
  bool is_new = false;
  std::int32_t sequence = 0;     // change-log entries applied
  std::int32_t words = 0;
  std::vector<std::uint64_t> memory;  // capacity = memory.size()

  std::int32_t capacity() const { return static_cast<std::int32_t>(memory.size()); }
  bool grow(std::int32_t n);
};

// ---- case position index ----------------------------------------------------

class CaseIndex {
 public:
  // Null on any failure (the estimate of the case count included).
  // FILE_SIZE (the file's size at open, looked at again when a case seems
  // to run past it) bounds the values a case can hold from where it starts.
  static std::unique_ptr<CaseIndex> open(std::FILE* file, std::int64_t data_start, std::int64_t case_count,
                                         std::int32_t words_per_case, int layout, std::int64_t file_size);
  std::int64_t case_count(int& status);
  std::int64_t estimate(int& status);
  int read_case(CaseBuffer& buffer, std::int64_t n);
  int record(std::int64_t n, std::int64_t position, bool in_window);
  std::int64_t locate(std::int64_t n, int& status);

  int step() const { return g_; }
  std::int64_t window_first() const { return window_first_; }
  std::int64_t window_last() const { return window_first_ + g_ - 1; }
  std::int64_t highest_case() const { return highest_case_; }
  std::int64_t known_count() const { return count_; }
  CaseStream& stream() { return stream_; }

 private:
  std::int64_t values_per_case() const { return std::int64_t{words_} + (layout_ ? 3 : 0); }

  CaseStream stream_;
  std::vector<std::int64_t> coarse_;  // entry k: case k * g + 1; -2 unknown
  std::vector<std::int64_t> window_;  // entry k: case window_first_ + k
  std::int64_t window_first_ = 1;
  std::int64_t count_ = -1;
  std::int64_t highest_case_ = 0;
  std::int64_t highest_position_ = -2;
  std::int64_t file_size_ = 0;
  std::int32_t words_ = 0;
  int g_ = 16;
  int layout_ = 0;
};

// ---- source data file -----------------------------------------------------

// The work-file description of INTRADEACT, as it arrives.
struct WorkFileDescription {
  std::int64_t data_start = 0;
  std::int32_t words_per_case = 0;
  std::int32_t spare = 0;
  std::int32_t case_count = -1;
  std::int32_t compressed = 0;
  std::int32_t layout = 0;
  std::string name;
};
// Reads the wire record (false when it is too short or its name length is
// not positive or runs past the record).
bool parse_work_file(const std::uint8_t* data, std::size_t size, WorkFileDescription& out);

class SourceFile {
 public:
  ~SourceFile();
  static std::unique_ptr<SourceFile> open(const WorkFileDescription* d, int& status);
  std::int32_t words_per_case() const { return words_; }
  // The words of a case when the file, as long as it was at open, can hold
  // one whole case after its data start (8 bytes a word fixed-length, at
  // least one code a word compressed), else 0. Reads look again at the
  // file's size before they refuse a case beyond it.
  std::int32_t readable_words() const;
  std::int64_t case_count(int& status);
  int read_case(CaseBuffer& buffer, std::int64_t n);
  // LENGTH bytes at word POSITION of cases FIRST to FIRST + COUNT - 1 of a
  // fixed-length file of the current layout, one after another into OUT,
  // read in large blocks (kBadState for a compressed or older file).
  int read_field(std::int64_t first, std::int64_t count, std::int32_t position, std::int32_t length,
                 std::uint8_t* out);
  int layout() const { return layout_; }
  bool compressed() const { return index_ != nullptr; }
  CaseIndex* index() { return index_.get(); }
  // The description the file was opened with.
  const WorkFileDescription& description() const { return description_; }
  const std::string& name() const { return description_.name; }

 private:
  WorkFileDescription description_;
  std::FILE* file_ = nullptr;
  std::int64_t data_start_ = 0, count_ = -1, position_ = -1, file_size_ = 0;
  std::int32_t words_ = 0, spare_ = 0;
  int layout_ = 0;
  std::unique_ptr<CaseIndex> index_;
  std::unique_ptr<std::uint8_t[]> field_block_;  // read_field's block
  std::int64_t field_block_size_ = 0;
};

// ---- temporary case file --------------------------------------------------

class TempCaseFile {
 public:
  ~TempCaseFile();
  // Made with mkstemp in DIRECTORY and unlinked at once: the open
  // descriptor is the only way to it. Null when it cannot be made.
  static std::unique_ptr<TempCaseFile> open(const std::string& directory);
  // Over an open stream (tests); DIRECTORY is what the disk-full box names.
  static std::unique_ptr<TempCaseFile> over(std::FILE* stream, const std::string& directory);
  int write_case(CaseBuffer& buffer, std::int64_t& position);
  int read_case(CaseBuffer& buffer, std::int64_t position);
  bool reserve(const CaseBuffer& buffer, std::int64_t count);
  std::int64_t end() const { return end_; }
  const std::string& directory() const { return directory_; }

 private:
  int pack(const CaseBuffer& buffer, std::int64_t& bytes);
  std::int64_t fill(std::int64_t position, std::int64_t need);

  std::FILE* file_ = nullptr;
  std::string directory_;
  std::int64_t end_ = 0;
  // Where the last record read ended; -1 after a write. A record read
  // there continues a pass in order, which reads the file in large blocks.
  std::int64_t at_ = -1;
  // Records are decoded from this copy of the file's bytes from block_at_
  // on (block_bytes_ of them); a write empties it.
  std::vector<std::uint8_t> block_;
  std::int64_t block_at_ = 0, block_bytes_ = 0;
};
// The disk-full box: names DIRECTORY (and BYTES when not 0); true to retry.
bool tmp_disk_full_box(const std::string& directory, std::int64_t bytes);
// Packs one case's words as the temporary file holds them (tests).
std::vector<std::uint8_t> tmp_pack_bytes(const std::uint64_t* words, std::int32_t count);

// ---- case map ---------------------------------------------------------------

class CaseMap {
 public:
  struct Run {
    Run* previous = nullptr;
    Run* next = nullptr;
    int kind = 0;  // 0 head, 1 stored case, 2 deletion point
    std::int64_t first = 0;
    std::int64_t position = 0;
    std::int64_t offset = 0;
  };
  CaseMap();
  ~CaseMap();
  CaseMap(const CaseMap&) = delete;
  CaseMap& operator=(const CaseMap&) = delete;
  // True when view case N is stored (WHERE its record), false when it is
  // source case WHERE.
  bool lookup(std::int64_t n, std::int64_t& where);
  // As lookup; for a source case also LAST, the last view case after N
  // that is source case WHERE + (its number - N).
  bool lookup_run(std::int64_t n, std::int64_t& where, std::int64_t& last);
  int store(std::int64_t n, std::int64_t position);
  int insert(std::int64_t n, std::int64_t position);
  int remove(std::int64_t a, std::int64_t b);
  std::int64_t adjustment() const { return adjustment_; }
  std::size_t runs() const;

 private:
  bool find(std::int64_t n);
  void add_run(int kind, std::int64_t first, std::int64_t position, std::int64_t offset);
  void unlink();

  Run* first_;
  Run* cursor_;
  std::int64_t adjustment_ = 0;
};

// ---- dictionary change log ------------------------------------------------

struct ChangeEntry {
  std::int32_t position = 0;
  std::int32_t delta = 0;
  int kind = 0;  // 1 insert, 2 delete, 3 number to string, 4 string to number, 5 string width
  int old_width = 0, new_width = 0;
  int format_type = 0, format_width = 0, format_decimals = 0;
};
using ChangeLog = std::vector<ChangeEntry>;
int log_replay(CaseBuffer& buffer, const ChangeLog& log);
int log_shift(CaseBuffer& buffer, std::int32_t p, std::int32_t d);

// The engine's conversions the change log uses for retyped variables; the
// front end that runs the engine in this process sets them.
using OutputConversion = void (*)(const double* value, std::int32_t* type, std::int32_t* width,
                                  std::int32_t* decimals, char* text, std::int32_t text_size,
                                  std::int32_t* ierr);
using InputConversion = void (*)(const char* text, std::int32_t* type, std::int32_t* width,
                                 std::int32_t* decimals, double* value, std::int32_t* ierr);
void set_conversions(OutputConversion output, InputConversion input);
// The conversions set (null until the front end sets them).
OutputConversion conversion_out();
InputConversion conversion_in();

// ---- data view ----------------------------------------------------------

struct DataView {
  std::unique_ptr<SourceFile> source;
  std::unique_ptr<TempCaseFile> temporary;
  bool failed = false;
  std::unique_ptr<CaseBuffer> current;
  std::unique_ptr<CaseMap> map;
  ChangeLog log;
  bool modified = false;
  std::int32_t frozen_variables = 0;
};

// Views own everything they hold; fdm_close frees them.
DataView* fdm_open(const WorkFileDescription* description, int& status);
DataView* fdm_open_empty(int& status);
void fdm_close(DataView* view);
std::int32_t fdm_variable_count(const DataView* view);
std::int64_t fdm_case_count(DataView* view, int& status);
int fdm_load_case(DataView* view, std::int64_t n);
int fdm_flush(DataView* view);
int fdm_get(DataView* view, std::int64_t n, std::int32_t position, std::int32_t length, void* buffer);
// What fdm_get gives for cases FIRST to LAST, LENGTH bytes a case one after
// another into OUT, without making each case the current case: cases read
// straight from the source file with no dictionary change to replay are
// read in blocks. A changed current case is written out first.
int fdm_get_range(DataView* view, std::int64_t first, std::int64_t last, std::int32_t position,
                  std::int32_t length, void* out);
int fdm_put(DataView* view, std::int64_t n, std::int32_t position, std::int32_t length, const void* buffer);
int fdm_insert_case(DataView* view, std::int64_t n);
int fdm_delete_cases(DataView* view, std::int64_t first, std::int64_t last);
int fdm_room_for(DataView* view, std::int64_t count);
void fdm_mark_modified(DataView* view);
int fdm_flush_and_forget(DataView* view);
int fdm_log_insert_variable(DataView* view, std::int32_t position, int width);
int fdm_log_change_type(DataView* view, std::int32_t position, int old_width, int new_width, int format_type,
                        int format_width, int format_decimals);
int fdm_log_delete_variables(DataView* view, std::int32_t first, std::int32_t last);
int fdm_buffer_read(const CaseBuffer& buffer, std::int32_t position, std::int32_t length, void* out);
int fdm_buffer_write(CaseBuffer& buffer, std::int32_t position, std::int32_t length, const void* in);

// Where "_DEDATA." goes at the first change (the editor sets it; by
// default the line is submitted to the channel as a request of its own).
void set_dedata_queue(void (*queue)());

// ---- events, selection, supply -------------------------------------------

extern double fdm_sysmis;
bool fdm_sysmis_known();
int fdm_event(DataView* view, int number, const std::uint8_t* data, std::size_t size);
int fdm_trace_level();
void fdm_trace(const std::string& text);
bool fdm_selection_active();
bool fdm_case_selected(DataView* view, std::int64_t n);
int use_compare(int count, const double* a, const double* b);
int fdm_supply_data(DataView* view);
// The channel's put of a data chunk the supply calls (tests put their own).
using PutData = std::int32_t (*)(const std::int32_t* type, const std::int32_t* flags, const std::int32_t* bytes,
                                 const void* buffer, const std::int32_t* extra);
void set_put_data(PutData put);
// Back to the library's first state (tests).
void fdm_reset();

}  // namespace zevo::grid::manager
