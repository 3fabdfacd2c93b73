// The file layer's model: logical files (handles 1..999), their
// FileInfoBlocks, the state check every record routine makes, and open,
// close and flush over POSIX streams. The record routines (text, binary,
// compressed cases, direct-access, virtual and pseudo files) build on this;
// the exported F* routines are in file_exports.cc.
#pragma once

#include <array>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/blocks/file_blocks.h"
#include "engine/kernel/front_end_yield.h"
#include "zevo/frontend_link.h"

namespace zevo::files {

inline constexpr int kMaxHandle = 999;

// Text files (command files, data read as text, the listing) are UTF-8 on
// Linux and are converted line by line to and from the engine's CP1252, so
// that columns count characters. This variable set to "cp1252" keeps their
// bytes as they are, for files written in the code page.
inline constexpr std::string_view kFileEncodingVariable = "ZEVO_FILE_ENCODING";

enum FileKind : std::int16_t {
  kKindNone = 0,
  kCharacter = 1,
  kBinary = 2,
  kVirtual = 3,
  kDirectLoad = 4,
  kDirect = 5,
  kImage = 13,
};
enum FileMode : std::int16_t { kModeCharacter = 1, kModeBinary = 2, kModeMultipunch = 3, kModeImage = 4, kMode360 = 5 };
enum RecForm : std::int16_t { kRecNone = 0, kRecF = 1, kRecV = 2, kRecVS = 3 };
enum OpenMode : std::int32_t { kRead = 1, kWrite = 2, kAppend = 3, kUpdate = 4 };
enum FileState : std::int16_t {
  kDefined = 0,
  kOpen = 1,
  kClosed = 2,
  kReading = 3,
  kWriting = 4,
  kPositioned = 5,
  kAtEnd = 6,
};

// Every FileInfoBlock and buffer of the file layer comes from pool 0 of the
// pooled heap through here. Null when there is no memory.
void* file_memory(std::size_t bytes);
void release_file_memory(void* memory);
// Whether the last failed allocation was a heap error rather than no room.
bool file_memory_heap_error();
// Test hook: the allocation after the next COUNT ones fails (-1: none fails),
// as a heap error when HEAP_ERROR.
void fail_file_memory_after(int count, bool heap_error = false);

// A buffer of the file layer's memory; empty when not allocated.
class FileBytes {
 public:
  // Replaces the contents by SIZE zero bytes; false (and empty) without memory.
  bool allocate(std::size_t size);
  void reset() { memory_.reset(); size_ = 0; }
  std::uint8_t* data() const { return memory_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  struct Release {
    void operator()(std::uint8_t* p) const { release_file_memory(p); }
  };
  std::unique_ptr<std::uint8_t[], Release> memory_;
  std::size_t size_ = 0;
};

// One per defined handle. Buffer positions are offsets into `buffer`.
struct FileInfoBlock {
  double bias = 100.0;                      // compression bias
  std::array<std::uint8_t, 8> code_block{};  // current control block
  std::array<std::uint64_t, 8> raw_values{}; // raw items behind it (writer)
  double file_sysmis = 0;                   // the file's system-missing value
  std::FILE* stream = nullptr;
  std::int64_t line_pos = -1;   // where the last text line read began
  // Bytes the last text line took, when its start is the stream position
  // less these (kept instead of asking the system for the position of every
  // line); -1 when line_pos holds the start itself.
  std::int64_t line_bytes = -1;
  // Bytes of the last text record before its blank padding; -1 when the
  // record's mode pads otherwise or the length is not known.
  std::int32_t record_filled = -1;
  // Serial number of the last text line read (text_line_serial), 0 when
  // the last operation on the stream was no such read.
  std::uint64_t line_serial = 0;
  std::int64_t rec_count = 0;   // direct access: records; virtual: bytes
  std::int64_t buf_pos = 0;     // file position of buffer[0]
  FileBytes buffer;             // block buffer of a binary file
  // The buffer of a text file's read stream: larger than the system's
  // block, so that a pass over the file takes few system calls.
  std::unique_ptr<char[]> stream_buffer;
  bool regular_file = false;    // the stream is a regular file (it can seek)
  std::size_t buf_cur = 0;      // next byte to read or write
  std::size_t buf_end = 0;      // end of the bytes read into the buffer
  // A binary file rewritten from its start over its old bytes: it is cut
  // at the end of the new ones when they are written out.
  bool cut_pending = false;
  std::size_t chan_cur = 0;     // next byte of the channel buffer
  std::int32_t chan_avail = 0;  // channel bytes not yet handed out
  bool scratch = false;
  std::int16_t high_value = 151;
  std::int16_t low_value = -99;
  std::int16_t int_bias = 100;
  std::int16_t kind = kKindNone;
  std::int16_t mode = 0;
  std::int32_t lrecl = 0;
  std::int32_t open_mode = 0;
  std::int16_t state = kDefined;
  std::int16_t code_index = 0;
  std::int16_t raw_count = 0;
  bool asa = false;
  std::int32_t last_length = 0;
  bool trunc_pending = false;
  bool own_sysmis = false;
  bool created = false;
  bool chan_fresh = false;
  // The listing on the process's standard output: when the system refuses
  // a write or flush of it (its reader has gone) the session ends as a stop
  // request ends it, instead of reporting a fault it could not show.
  bool lost_output_ends_session = false;
  // Text that goes to the console (the listing on standard output): UTF-8
  // whatever code page the files are kept in.
  bool on_console = false;
  // A pipe on a descriptor the caller gave: its name is no file's, so once
  // closed it is never opened again (by that name a file would be made).
  bool pipe = false;
  std::int16_t chan_dir = 0;  // 0 file; 1 pseudo file that asks; 2 that is fed
  FileBytes chan_buf;
  std::string logical_name;   // at most 8 characters
  std::string std_name;       // "stdin", "stdout", "stderr" or empty
  FileBytes path;             // zero-terminated full path, or empty
  bool type_map_on = false;
  FileBytes type_map;         // 1 numeric, 2 string, then 0
  std::size_t type_map_cur = 0;
  FileBytes pc_lengths;
  bool pc_numbers_only = false;  // the length map holds no string
  std::int16_t rec_form = kRecNone;
  std::int32_t block_left = 0;
  std::int32_t block_left_saved = 0;
  // A file written under a user's name goes to a private file beside it,
  // put in its place only when it is closed whole; a failed write, a
  // delete, an abandoned command or the end of the session removes it and
  // the old file stays. Where the file system allows, the private file has
  // no name until it is put in place (ASIDE_UNNAMED), so that nothing is
  // left of it when the process dies; otherwise ASIDE_PATH names it.
  std::string aside_path;
  bool aside_unnamed = false;
  bool write_failed = false;
  // Set before a text file is opened for writing: it is written aside too.
  bool write_text_aside = false;

  std::string_view path_text() const;
  bool has_path() const { return !path.empty(); }
  bool is_standard() const { return !std_name.empty(); }
  bool is_open() const { return state != kDefined && state != kClosed; }
  bool is_pseudo() const { return chan_dir != 0 && !chan_buf.empty(); }
  bool written_aside() const { return aside_unnamed || !aside_path.empty(); }
};

struct FileBlockRelease {
  void operator()(FileInfoBlock* block) const;
};
using FileBlockPtr = std::unique_ptr<FileInfoBlock, FileBlockRelease>;

// Allocates a block with its creation values (null without memory).
FileBlockPtr make_file_info_block();

// The console line: what goes to the standard output and error streams
// waits here until the next line starts or the console is flushed.
struct ConsoleLine {
  std::array<char, 2000> text{};
  std::int32_t length = 0;
  std::int32_t pending = 0;
};

// Test-only fault injection, as the global memory blocks' allocation hook:
// the hook sees each binary record read, write and flush, and each write of
// a direct-access record, before it is made and answers 0 to let it run, or
// a platform error code (ENOSPC, EIO) that the call then fails with as if
// the platform had reported it.
enum class RecordCall { kRead, kWrite, kFlush };
using RecordFaultHook = std::function<int(RecordCall call, std::int32_t handle)>;

// The file layer's state, one per engine. `handles[h]` is the block of
// handle h (1..999), null when free; slot 0 is never used. The temporary
// directory is the session's private directory, made on the first request
// for a temporary name and removed by close_all_files.
struct FileLayerState {
  bool initialised = false;
  double sysmis = 0;
  bool attached = false;
  blocks::CmnIo* info = nullptr;
  std::array<FileBlockPtr, kMaxHandle + 1> handles;
  int io_report_nesting = 0;
  int call_counter = 0;
  bool yield_ran = false;  // the last yield at a tenth call let the front end run something
  int temp_counter = -1;
  unsigned aside_counter = 0;     // names of the files written beside their targets
  int reference_names = 0;        // logical names FILREF has made ("  1" ...)
  std::string session_directory;  // empty until made
  int session_directory_mark = -1;  // holds the lock of its owner mark
  std::string date;               // mm/dd/yy
  bool utf8_text = true;          // text files are UTF-8 (kFileEncodingVariable)
  ConsoleLine console;
  FileBytes image_buffer;         // shared record buffer of image files
  RecordFaultHook record_fault;   // empty but in tests
  bool refuse_unnamed_files = false;  // tests: a file system that makes no unnamed file
  // Item values of compression codes for one bias and missing value, made
  // again when either changes (the decoder's lookup table).
  struct DecodeTable {
    bool made = false;
    std::int16_t bias = 0;
    std::uint64_t sysmis_bits = 0;
    std::array<std::uint64_t, 256> values{};
  } decode;
};

// The file layer's one state, made on first use. In line: the case pass's
// buffered copies ask for it at every case.
inline FileLayerState& file_layer() {
  static FileLayerState state = [] {
    FileLayerState s;
    s.sysmis = -DBL_MAX;
    return s;
  }();
  return state;
}

// A fault that ends the job: reported by the exported routine (io_fatal)
// under ROUTINE with the message NUMBER. A fault of the data itself (a
// record cut short) is reported as a warning (LEVEL 2) instead: the read
// ends as at the end of the file, the pass keeps the cases read so far and
// the session goes on.
struct FileFault {
  std::int32_t number;
  std::string routine;
  std::string text;
  FileInfoBlock* block = nullptr;
  std::int32_t level = 5;
};
[[noreturn]] void fail(std::int32_t number, std::string_view routine, FileInfoBlock* block = nullptr,
                       std::string_view text = {});
[[noreturn]] void fail_data(std::int32_t number, std::string_view routine, FileInfoBlock* block);
// The same for a platform failure: 1209 with the platform's text for CODE,
// after "STEP:  " when a step is given.
[[noreturn]] void fail_platform(std::string_view routine, std::string_view step, int code,
                                FileInfoBlock* block);

// The listing on the standard output could not be written: ends the session
// as a stop request does (MSEXIT), with the job status at 5.
[[noreturn]] void end_session_for_lost_output(FileInfoBlock& block);

// The I/O error report to the listing (and ERROR when NUMBER is not 0).
void io_report(std::string_view routine, std::string_view text, FileInfoBlock* block,
               std::int32_t number, std::int32_t level);
void io_fatal(const FileFault& fault);
// "STEP:  " + platform text for CODE ("return code:  N" for CODE below 2).
std::string io_text(std::string_view step, int code);

// Runs BODY; a FileFault is reported fatally. False when one was reported.
template <class Body>
bool guarded(Body&& body) {
  try {
    body();
    return true;
  } catch (const FileFault& fault) {
    io_fatal(fault);
    return false;
  }
}

// Counts an exported call of LAYER (the file layer's one state); yields to
// the front end at every kCallsPerYield-th.
inline constexpr int kCallsPerYield = 10;
inline void count_file_call(FileLayerState& layer) {
  if (++layer.call_counter >= kCallsPerYield) {
    layer.call_counter = 0;
    layer.yield_ran = kernel::yield_to_front_end();
  }
}
inline void count_file_call() { count_file_call(file_layer()); }

// The error code the test hook makes CALL on HANDLE fail with, 0 to let it run.
inline int injected_record_fault(RecordCall call, std::int32_t handle) {
  const RecordFaultHook& hook = file_layer().record_fault;
  return hook ? hook(call, handle) : 0;
}

// A case read for the data pass, which gives its pass up on a failed read
// instead of ending the session: READ runs; a fault is written to the
// listing as a failed write is (the file's line and the error text, no
// ERROR), EOF set and its message number returned; 0 after a read.
template <class Read>
std::int32_t reported_read(Read&& read, bool& eof) {
  count_file_call();
  try {
    read();
    return 0;
  } catch (const FileFault& fault) {
    eof = true;
    io_report(fault.routine, fault.text, fault.block, 0, -4);
    return fault.number;
  }
}
// The same for a record the pass writes (a full disk under WRITE): the
// fault listed, its number returned; 0 after the write.
template <class Write>
std::int32_t reported_write(Write&& write) {
  bool unused = false;
  return reported_read(write, unused);
}

// The state check of a record routine: one action per state 0..6.
using StateTable = std::array<std::int8_t, 7>;
namespace tables {
inline constexpr StateTable kSetTypes{0, 1, 0, 1, 0, 0, 1};
inline constexpr StateTable kVirtualControl{0, 1, 0, 1, 1, 1, 1};
inline constexpr StateTable kVirtualLoad{0, 1, 0, 4, 1, 0, 4};
inline constexpr StateTable kVirtualRead{0, 0, 0, 1, 0, 1, 6};
inline constexpr StateTable kWrite{0, 5, 3, 0, 1, 0, 0};
inline constexpr StateTable kBinaryRead{0, 1, 2, 1, 0, 1, 6};
inline constexpr StateTable kBinaryPoint{0, 1, 2, 1, 0, 1, 1};
inline constexpr StateTable kDirectUpdate{0, 1, 3, 1, 1, 0, 1};
inline constexpr StateTable kDirectRead{0, 1, 2, 1, 1, 0, 1};
inline constexpr StateTable kTextRead{0, 1, 2, 1, 0, 0, 6};
inline constexpr StateTable kBackspace{0, 0, 0, 1, 0, 0, 1};
}  // namespace tables

// The block of HANDLE (fatal 1227, 1228, 1229 under "fisetup").
FileInfoBlock& fisetup(std::int32_t handle, std::int16_t kind);
// Applies TABLE; 0 or a message number.
std::int32_t lopcheck(FileInfoBlock& block, const StateTable& table);
// lopcheck with a refusal reported under ROUTINE.
void check_state_fully(FileInfoBlock& block, const StateTable& table, std::string_view routine);
// The same, with the common outcome (proceed) decided here: every record
// routine makes this check on every call.
inline void check_state(FileInfoBlock& block, const StateTable& table, std::string_view routine) {
  if (block.state >= 0 && block.state <= 6 && table[static_cast<std::size_t>(block.state)] == 1) return;
  check_state_fully(block, table, routine);
}

std::int32_t openit(FileInfoBlock& block, std::int32_t open_mode);
// Returns the platform error code (0 none); not QUIET: a failure is fatal.
int flushit(FileInfoBlock& block, bool quiet);
bool closit(FileInfoBlock& block, bool quiet);

// Cuts the stream's file to length 0 and returns to its start; errno or 0.
int truncate_stream(FileInfoBlock& block);
// Flushes STREAM and commits it to disk (closing a duplicate descriptor).
int commit_stream(std::FILE* stream);

// Handle-level operations (exports in file_exports.cc).
void init_file_layer(double sysmis, bool attached, blocks::CmnIo* info);
std::int32_t define_handle(std::int32_t& handle, std::string_view name);
std::int32_t lowest_free_handle();
std::int32_t find_handle(std::string_view name);
// Clears the NWORDS words of the info record after NWORDS.
void clear_info_record();
// Fills the info record from BLOCK; null: cleared, KIND -1.
void fill_info_record(const FileInfoBlock* block);
// The lowest handle, not bound to a standard stream, whose path equals PATH
// normalised; 0 when none or PATH cannot be normalised.
std::int32_t find_path_handle(std::string_view path);
// The info record the layer was started with (CMNIO before CIOINI).
blocks::CmnIo& info_record();
std::int32_t open_handle(std::int32_t handle, std::int32_t open_mode);
void close_handle(FileInfoBlock& block);
void undefine_handle(std::int32_t handle);
// A scratch file whose write failed (reported where it failed) holds nothing
// anyone reads: the bytes still held for it go, and its stream forgets the
// failure. True when BLOCK was such a file.
bool drop_failed_scratch_bytes(FileInfoBlock& block);
// Calls EACH with every defined handle, those of the listings and the error
// stream (files with carriage control) last: a fault met closing any other
// file is still reported in a listing that is open.
void for_each_file_listings_last(const std::function<void(std::int32_t)>& each);
std::int32_t delete_file(std::int32_t handle);
// The files written aside, while their command runs, under a user's name.
// WRITE_TEXT_ASIDE: the next open of HANDLE (a text file) for writing is
// aside as well. WRITTEN_ASIDE: HANDLE is open, written aside.
// DISCARD_WRITTEN_FILE: HANDLE is closed (its kind cleared); a file written
// aside goes and the file of its name stays; true when one went.
// ABANDON_FILES_BEING_WRITTEN: every file written aside will go when it is
// closed (the session stops).
void write_text_aside(std::int32_t handle);
bool written_aside(std::int32_t handle);
bool discard_written_file(std::int32_t handle);
void abandon_files_being_written();
std::int32_t rename_file(std::int32_t handle);
void rewind_handle(std::int32_t handle);
bool verify_file(std::int32_t handle);
// HANDLE (1..999) names an ordinary file that exists and whose folder lets
// it be removed; nothing is opened.
bool removable_file(std::int32_t handle);
// A new temporary name in the session's directory (fatal 1208 "TempName").
std::string temporary_name();
void scrub_scratch_files();
void close_all_files();
// A scratch file that was created: emptied and removed.
void remove_scratch(FileInfoBlock& block);
// Stores a copy of TEXT as the block's path; false without memory.
bool set_path(FileInfoBlock& block, std::string_view text);

// Text records and the console line (text_records.cc).
void flush_console();
void console_write(FileInfoBlock& block, std::string_view text);

// A binary file open for writing under a user's name: writes BYTES at byte
// OFFSET of what was written (flushing first), then returns true; false,
// with nothing written, for any other file or a failed write.
bool rewrite_pending_bytes(std::int32_t handle, std::int64_t offset, const void* bytes,
                           std::size_t count);
// Bytes of an open binary file after the next one to read; -1 unknown
// (a pseudo file or a stream without a size).
std::int64_t binary_bytes_left(std::int32_t handle);

// Block-buffer operations of binary files (binary_records.cc).
int block_write_out(FileInfoBlock& block);
int block_truncate(FileInfoBlock& block);
int block_point(FileInfoBlock& block, std::int64_t pos);
int block_write(FileInfoBlock& block, const void* src, std::size_t bytes);
bool make_block_buffer(FileInfoBlock& block);
// Writes the pending control block (ended with 252) with its raw values.
int write_pending_group(FileInfoBlock& block);

// Moves up to BYTES bytes of a binary file, from a pseudo file's channel or
// through the block buffer, to DEST (null: skips them); the bytes delivered,
// fewer at the end of the file. ERROR gets the platform's code of a failure.
std::size_t source_read(FileInfoBlock& block, void* dest, std::size_t bytes, int& error);

// Channel reads of pseudo files (pseudo_files.cc); items delivered.
std::size_t channel_read(FileInfoBlock& block, void* dest, std::size_t size, std::size_t count);

}  // namespace zevo::files
