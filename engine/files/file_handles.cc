// Logical files: the handle table, FileInfoBlocks, definition, opening,
// closing and deletion of handles, scratch files in the session's private
// directory, and the I/O error report that every file routine shares.
// Record routines are in text_records.cc, binary_records.cc,
// direct_access_files.cc, virtual_files.cc and pseudo_files.cc.
#include "engine/files/file_handles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio_ext.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>

#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/files/file_names.h"
#include "engine/files/scratch_directories.h"
#include "engine/kernel/listing_display.h"
#include "engine/memory/pooled_heap.h"
#include "engine/kernel/session_record.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

namespace zevo::files {

namespace {
int allocations_before_failure = -1;
bool fail_as_heap_error = false;
bool last_heap_error = false;
}

void* file_memory(std::size_t bytes) {
  last_heap_error = false;
  if (allocations_before_failure == 0) {
    last_heap_error = fail_as_heap_error;
    return nullptr;
  }
  if (allocations_before_failure > 0) --allocations_before_failure;
  if (bytes > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  return memory::heap_allocate(0, bytes == 0 ? 1 : static_cast<std::int32_t>(bytes), 1);
}

void release_file_memory(void* memory) { memory::heap_free(0, memory); }

bool file_memory_heap_error() { return last_heap_error; }

void fail_file_memory_after(int count, bool heap_error) {
  allocations_before_failure = count;
  fail_as_heap_error = heap_error;
}

bool FileBytes::allocate(std::size_t size) {
  reset();
  auto* p = static_cast<std::uint8_t*>(file_memory(size));
  if (!p) return false;
  std::memset(p, 0, size);
  memory_.reset(p);
  size_ = size;
  return true;
}

std::string_view FileInfoBlock::path_text() const {
  if (path.empty()) return {};
  return std::string_view(reinterpret_cast<const char*>(path.data()), path.size() - 1);
}

void FileBlockRelease::operator()(FileInfoBlock* block) const {
  block->~FileInfoBlock();
  release_file_memory(block);
}

FileBlockPtr make_file_info_block() {
  void* memory = file_memory(sizeof(FileInfoBlock));
  if (!memory) {
    if (file_memory_heap_error()) fail(1209, "MakeFileInfoBlock");
    return nullptr;
  }
  auto* block = new (memory) FileInfoBlock;
  block->file_sysmis = file_layer().sysmis;
  return FileBlockPtr(block);
}

// ---------------------------------------------------------------------------
// Faults and the I/O error report.

void fail(std::int32_t number, std::string_view routine, FileInfoBlock* block,
          std::string_view text) {
  throw FileFault{number, std::string(routine), std::string(text), block};
}

void fail_data(std::int32_t number, std::string_view routine, FileInfoBlock* block) {
  throw FileFault{number, std::string(routine), {}, block, 2};
}

std::string io_text(std::string_view step, int code) {
  std::string text;
  if (!step.empty()) text = std::string(step) + ":  ";
  if (code < 2) {
    text += "return code:  " + std::to_string(code);
  } else {
    text += std::strerror(code);
  }
  return text;
}

void fail_platform(std::string_view routine, std::string_view step, int code,
                   FileInfoBlock* block) {
  if (block && block->lost_output_ends_session) end_session_for_lost_output(*block);
  fail(1209, routine, block, io_text(step, code == 0 ? 1 : code));
}

void end_session_for_lost_output(FileInfoBlock& block) {
  // Nothing more goes to it: the shutdown closes it quietly.
  block.lost_output_ends_session = false;
  CMNSYS.LSTUNT = -1;
  // The job did not finish; its status says so to the front end.
  CMNGLB.JOBERR = 5;
  MSEXIT(nullptr);
}

namespace {

void send_console_now(std::string_view text) {
  std::int32_t type = IPCT_CONSOLE;
  std::int32_t flags = 0;
  auto length = static_cast<std::int32_t>(text.size());
  std::int32_t extra = 0;
  IPCPUT(&type, &flags, &length, text.data(), &extra);
}

std::string hex(std::uintptr_t value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), digits[value & 15]);
    value >>= 4;
  } while (value);
  return out;
}

}  // namespace

void io_report(std::string_view routine, std::string_view text, FileInfoBlock* block,
               std::int32_t number, std::int32_t level) {
  FileLayerState& layer = file_layer();
  if (++layer.io_report_nesting > 1) {
    flush_console();
    send_console_now("I/O error when trying to report an I/O error.");
    send_console_now("Possible causes are insufficient disk space and inability to access zevo.err.");
    return;
  }
  if (number == 0) level = 0;
  std::vector<std::string> lines;
  if (block) {
    if (block->has_path()) {
      lines.push_back("File: " + std::string(block->path_text().substr(0, 74)));
    } else if (block->is_standard()) {
      lines.push_back("Standard I/O unit: " + block->std_name);
    } else {
      lines.push_back("ZEVO Handle: " + block->logical_name);
    }
  }
  if (!routine.empty() && level == 5)
    lines.push_back("Error detected in: " + std::string(routine.substr(0, 61)));
  if (!text.empty()) {
    lines.push_back("Error: " + std::string(text.substr(0, 73)));
    if (block && level == 5) {
      lines.push_back("File pointer:  0x" + hex(reinterpret_cast<std::uintptr_t>(block->stream)));
      if (block->stream) lines.push_back("File number:  " + std::to_string(fileno(block->stream)));
    }
  }
  for (std::size_t i = 0; i < lines.size(); ++i) kernel::display_line(2, i == 0 ? 2 : 1, lines[i]);
  if (block && level == 5) closit(*block, true);
  // Reset before ERROR: at level 5 it leaves through the end-of-session frame.
  layer.io_report_nesting = 0;
  if (number != 0) kernel::report_error(number, 1, level);
}

// A catastrophic ERROR ends the job itself; under a test hook it returns and
// the exported routine returns with its outputs at their safe values.
void io_fatal(const FileFault& fault) {
  io_report(fault.routine, fault.text, fault.block, fault.number, fault.level);
}

// ---------------------------------------------------------------------------
// Handle checks and the state tables.

FileInfoBlock& fisetup(std::int32_t handle, std::int16_t kind) {
  if (handle < 1 || handle > kMaxHandle) fail(1227, "fisetup");
  FileInfoBlock* block = file_layer().handles[handle].get();
  if (!block) fail(1228, "fisetup");
  // A file not open (kind 0) takes the routine's kind, so that the state
  // check can report 1217 or reopen a closed file as that kind.
  if (kind != 0 && block->kind == kKindNone) block->kind = kind;
  if (kind != 0 && block->kind != kind) fail(1229, "fisetup", block);
  // Any operation on the handle but a read of a line makes the last line
  // read no longer the stream's last (a line read sets it again).
  block->line_serial = 0;
  return *block;
}

int truncate_stream(FileInfoBlock& block) {
  if (!block.stream) return EBADF;
  if (std::fflush(block.stream) != 0) return errno;
  if (ftruncate(fileno(block.stream), 0) != 0) return errno;
  if (std::fseek(block.stream, 0, SEEK_SET) != 0) return errno;
  return 0;
}

int commit_stream(std::FILE* stream) {
  if (std::fflush(stream) != 0) return errno;
  int copy = dup(fileno(stream));
  if (copy < 0 || close(copy) != 0) return errno;
  return 0;
}

std::int32_t lopcheck(FileInfoBlock& block, const StateTable& table) {
  if (block.state < 0 || block.state > 6) return 1218;
  switch (table[block.state]) {
    case 0:
      return 1217;
    case 1:
      return 0;
    case 2:
      return openit(block, kRead);
    case 3: {
      if (std::int32_t rc = openit(block, kWrite)) return rc;
      if (table[kOpen] == 5) {
        if (block.kind == kBinary) {
          if (int code = block_truncate(block)) fail_platform("lopcheck", "StreamReopen", code, &block);
        } else if (int code = truncate_stream(block)) {
          fail_platform("lopcheck (NXT_OWR FTRUNC)", "", code, &block);
        }
        block.rec_count = 0;
      }
      return 0;
    }
    case 4:
      if (std::fseek(block.stream, 0, SEEK_END) != 0)
        fail_platform("lopcheck (NXT_APP)", "", errno, &block);
      return 0;
    case 5:
      if (block.trunc_pending) {
        if (block.kind == kBinary) {
          if (int code = block_truncate(block)) fail_platform("lopcheck", "StreamTrunc", code, &block);
        } else if (int code = truncate_stream(block)) {
          fail_platform("lopcheck (NXT_TRN)", "", code, &block);
        }
        block.trunc_pending = false;
        block.rec_count = 0;
      }
      return 0;
    case 6:
      return 1254;
    default:
      return 1218;
  }
}

void check_state_fully(FileInfoBlock& block, const StateTable& table, std::string_view routine) {
  if (std::int32_t rc = lopcheck(block, table)) fail(rc, routine, &block);
}

// ---------------------------------------------------------------------------
// Open, flush, close.

namespace {

// The read buffer of a text file: a power of two (the stream seeks to a
// multiple of it), 16 system blocks.
constexpr std::size_t kTextReadBuffer = 64 * 1024;
// A pipe closed already cannot be opened again.
constexpr std::int32_t kPipeClosed = 1216;

std::int32_t default_record_length(const FileInfoBlock& block) {
  if (block.mode == kModeMultipunch) return 160;
  if (block.kind == kImage) return 80;
  if (block.kind == kDirectLoad || block.kind == kDirect) return 512;
  return 1024;
}

bool file_exists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0;
}

// TARGET's folder (with its "/", empty for the current one) and its name.
std::pair<std::string, std::string> split_target(std::string_view target) {
  const std::size_t slash = target.rfind('/');
  if (slash == std::string_view::npos) return {std::string(), std::string(target)};
  return {std::string(target.substr(0, slash + 1)), std::string(target.substr(slash + 1))};
}

// The name of the private file a file of TARGET is written to, in
// TARGET's folder (so that the rename stays on one file system):
// ".BASE.PID.N.zvtmp", N counting the session's such files.
std::string aside_name(std::string_view target) {
  const auto [folder, base] = split_target(target);
  return folder + "." + base + "." + std::to_string(getpid()) + "." +
         std::to_string(++file_layer().aside_counter) + ".zvtmp";
}

// Removes the named private files of TARGET that a process which no longer
// runs left behind (it died while writing): ".BASE.PID.N.zvtmp" whose PID
// is not a running process. A file of a running process (or of a process
// this one may not signal) stays.
void remove_stale_asides(std::string_view target) {
  const auto [folder, base] = split_target(target);
  const std::string prefix = "." + base + ".";
  constexpr std::string_view kSuffix = ".zvtmp";
  auto digits = [](std::string_view t) {
    return !t.empty() && t.size() <= 9 && t.find_first_not_of("0123456789") == std::string_view::npos;
  };
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.size() <= prefix.size() + kSuffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(kSuffix))
      continue;
    // PID "." N between the prefix and the suffix, both all digits.
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
    const std::size_t dot = middle.find('.');
    if (dot == std::string_view::npos || !digits(middle.substr(0, dot)) || !digits(middle.substr(dot + 1)))
      continue;
    const auto pid = static_cast<pid_t>(std::stol(std::string(middle.substr(0, dot))));
    if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    unlink((folder + std::string(name)).c_str());
  }
  closedir(dir);
}

// Creates the private file a file of PATH is written to, opened as HOW: an
// unnamed file in PATH's folder where the file system makes one (it is
// given a name only when it is put in place), else a named one made with
// O_EXCL under a name no other writer uses. It gets the mode the old file
// has.
std::FILE* open_aside(FileInfoBlock& block, const char* path, const char* how) {
  const std::string target(path);
  const std::string folder = split_target(target).first;
  struct stat old;
  const bool replaces = stat(path, &old) == 0;
  // A device, a pipe or a folder is written as it is: nothing replaces it.
  if (replaces && !S_ISREG(old.st_mode)) return std::fopen(path, how);
  remove_stale_asides(target);
  // A new file gets the mode the process gives new files; a file that
  // replaces another keeps the old one's.
  const mode_t mode = replaces ? 0600 : 0666;
  std::string name;
  int fd = file_layer().refuse_unnamed_files
               ? -1
               : open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    name = aside_name(target);
    fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return nullptr;
  }
  if (fd < 0) return nullptr;
  if (replaces) fchmod(fd, old.st_mode & 0777);
  std::FILE* stream = fdopen(fd, how);
  if (!stream) {
    close(fd);
    if (!name.empty()) unlink(name.c_str());
    return nullptr;
  }
  block.aside_path = name;
  block.aside_unnamed = name.empty();
  block.write_failed = false;
  return stream;
}

// Gives the unnamed private file of BLOCK, whose stream is still open, a
// name beside its target (the file system links it through the process's
// descriptor), so that it can be renamed into place. Returns the
// platform's error, 0 when named.
int name_unnamed_aside(FileInfoBlock& block) {
  const int fd = fileno(block.stream);
  const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = aside_name(block.path_text());
    int rc = linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (rc != 0 && errno == ENOENT) rc = linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (rc == 0) {
      block.aside_path = name;
      block.aside_unnamed = false;
      return 0;
    }
    if (errno != EEXIST) return errno == 0 ? EIO : errno;
  }
  return EEXIST;
}

// Opens the binary scratch file PATH for writing as "wb+" does, but cuts it
// only when it holds bytes: the file system marks a file emptied to nothing
// for writing out at its close (as a file rewritten in place), and the close
// of the work file at the session's end would then send every case it holds
// to the disk, and its removal wait for them.
std::FILE* open_scratch_for_writing(const char* path) {
  int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || (info.st_size > 0 && ftruncate(fd, 0) != 0)) {
    const int error = errno;
    close(fd);
    errno = error;
    return nullptr;
  }
  std::FILE* stream = fdopen(fd, "wb+");
  if (!stream) close(fd);
  return stream;
}

// After the stream of a file written aside is closed: the file goes in
// place of the file of its name, or away when its writing failed (or
// CLOSE_FAILED). Returns the platform's error of the rename, 0 none.
int settle_aside(FileInfoBlock& block, bool close_failed) {
  if (!block.written_aside()) return 0;
  const std::string aside = std::move(block.aside_path);
  block.aside_path.clear();
  // An unnamed file that was not named went with its stream.
  const bool unnamed = block.aside_unnamed;
  block.aside_unnamed = false;
  int code = 0;
  if (unnamed) {
  } else if (close_failed || block.write_failed || !block.has_path()) {
    unlink(aside.c_str());
  } else if (std::rename(aside.c_str(), std::string(block.path_text()).c_str()) != 0) {
    code = errno == 0 ? EIO : errno;
    unlink(aside.c_str());
  }
  block.write_failed = false;
  return code;
}

}  // namespace

std::int32_t openit(FileInfoBlock& block, std::int32_t open_mode) {
  if (block.pipe) return kPipeClosed;
  const char* how = nullptr;
  std::FILE* standard = nullptr;
  const std::int16_t kind = block.kind;
  if (kind == kCharacter && (block.mode == kModeCharacter || block.mode == 0)) {
    if (block.mode == 0) block.mode = kModeCharacter;
    if (block.std_name == "stdin") {
      if (open_mode != kRead) return 1212;
      standard = stdin;
    } else if (block.std_name == "stdout") {
      if (open_mode == kRead || open_mode == kUpdate) return 1213;
      standard = stdout;
    } else if (block.std_name == "stderr") {
      if (open_mode == kRead || open_mode == kUpdate) return 1214;
      standard = stderr;
    } else {
      static const char* const modes[] = {"rb", "wb+", "ab", "rb+"};
      // Any other open mode would leave the file without a stream.
      if (open_mode < kRead || open_mode > kUpdate) return 1215;
      how = modes[open_mode - 1];
    }
  } else if (kind == kDirect) {
    if (open_mode == kAppend) return 1268;
    how = open_mode == kRead ? "rb" : "rb+";
  } else if (kind == kDirectLoad) {
    how = "wb+";
    block.rec_count = 0;
  } else if (kind == kVirtual) {
    how = "wb+";
  } else if (kind == kBinary || kind == kImage || kind == kCharacter) {
    if (block.mode == kMode360) {
      if (block.rec_form == kRecNone) return 1277;
      if (block.rec_form == kRecF && block.lrecl == 0) return 1278;
    }
    if (open_mode == kAppend) return 1268;
    if (open_mode < kRead || open_mode > kUpdate) return 1215;
    how = open_mode == kRead ? "rb" : open_mode == kWrite ? "wb+" : "rb+";
  } else {
    return 1215;
  }

  if (standard) {
    block.stream = standard;
  } else {
    if (!block.has_path()) return 1260;
    const char* path = reinterpret_cast<const char*>(block.path.data());
    if (open_mode == kRead && access(path, R_OK) != 0) return 1216;
    if (open_mode == kUpdate && access(path, R_OK | W_OK) != 0) return 1216;
    if ((open_mode == kWrite || open_mode == kAppend) && file_exists(path) && access(path, W_OK) != 0)
      return 1216;
    // A file written under a user's name is written aside; the engine's
    // own scratch files are written in place.
    const bool aside = open_mode == kWrite && !block.scratch &&
                       (kind == kBinary || (kind == kCharacter && block.write_text_aside));
    block.write_text_aside = false;
    std::FILE* stream = aside                                   ? open_aside(block, path, how)
                        : kind == kBinary && open_mode == kWrite ? open_scratch_for_writing(path)
                                                                 : std::fopen(path, how);
    if (kind == kBinary) {
      if (!stream) return 1251;
      std::setvbuf(stream, nullptr, _IONBF, 0);
      block.stream = stream;
      if (!make_block_buffer(block)) {
        std::fclose(stream);
        block.stream = nullptr;
        return 1253;
      }
      block.buf_pos = 0;
      block.buf_cur = block.buf_end = 0;
    } else {
      if (!stream) return 1216;
      block.stream = stream;
      // Without memory for the larger buffer the stream keeps its own.
      if (kind == kCharacter && open_mode == kRead) {
        block.stream_buffer.reset(new (std::nothrow) char[kTextReadBuffer]);
        if (block.stream_buffer) std::setvbuf(stream, block.stream_buffer.get(), _IOFBF, kTextReadBuffer);
      }
    }
    if (kind == kDirectLoad || kind == kDirect) {
      bool seekable = std::fseek(stream, 16, SEEK_SET) == 0 && std::ftell(stream) == 16 &&
                      std::fseek(stream, 0, SEEK_SET) == 0;
      if (!seekable) {
        std::fclose(stream);
        block.stream = nullptr;
        return 1270;
      }
    }
    if (block.scratch) block.created = true;
  }
  if (block.lrecl == 0) block.lrecl = default_record_length(block);
  if (kind == kDirect) {
    if (std::fseek(block.stream, 0, SEEK_END) != 0) fail_platform("openit", "", errno, &block);
    long length = std::ftell(block.stream);
    if (length < 0) fail_platform("openit", "", errno, &block);
    block.rec_count = length / block.lrecl;
  }
  struct stat info;
  block.regular_file = !standard && fstat(fileno(block.stream), &info) == 0 && S_ISREG(info.st_mode);
  block.state = kOpen;
  block.open_mode = open_mode;
  block.last_length = 0;
  block.line_pos = -1;
  block.trunc_pending = open_mode == kUpdate;
  block.block_left = block.block_left_saved = 0;
  return 0;
}

int flushit(FileInfoBlock& block, bool quiet) {
  // Its failed write was reported where it failed and gave up what the file
  // was for: a flush, a rewind or the close has nothing more to report.
  if (drop_failed_scratch_bytes(block)) return 0;
  int code = 0;
  auto failed = [&](std::string_view routine, std::string_view step, int error) {
    if (!quiet) fail_platform(routine, step, error, &block);
    if (code == 0) code = error == 0 ? EIO : error;
  };
  if (block.std_name == "stdout" || block.std_name == "stderr") {
    flush_console();
  } else if (block.std_name == "stdin") {
  } else if (block.kind == kBinary) {
    if (block.state == kWriting && block.code_index > 0 && !block.is_pseudo()) {
      if (int error = write_pending_group(block)) failed("flushit", "StreamWrite", error);
    }
    if (block.stream && !block.is_pseudo()) {
      if (int error = block_write_out(block)) failed("flushit", "StreamQuiesc", error);
    }
  } else if (block.state == kWriting && block.stream) {
    if (block.kind == kCharacter && block.mode == kModeBinary) {
      if (std::fputc(130, block.stream) == EOF) failed("flushit (VBS)", "", errno);
    } else if (block.kind == kCharacter && block.mode == kModeCharacter && block.asa) {
      if (std::fputc('\n', block.stream) == EOF) failed("flushit (ASA)", "", errno);
    }
    if (std::fflush(block.stream) != 0) {
      failed("flushit (fflush)", "", errno);
    } else if (int error = commit_stream(block.stream)) {
      failed("flushit (close)", "", error);
    }
  }
  block.code_index = 0;
  block.raw_count = 0;
  block.code_block.fill(0);
  block.block_left = block.block_left_saved = 0;
  return code;
}

bool drop_failed_scratch_bytes(FileInfoBlock& block) {
  if (!block.scratch || !block.write_failed) return false;
  block.buf_cur = block.buf_end = 0;
  block.code_index = 0;
  if (block.stream) {
    __fpurge(block.stream);
    std::clearerr(block.stream);
  }
  block.write_failed = false;
  return true;
}

bool closit(FileInfoBlock& block, bool quiet) {
  bool error = false;
  int code = 0;
  if (block.is_open()) {
    code = flushit(block, true);
    error = code != 0;
    if (!error && !block.chan_buf.empty()) IPCRST();
    if (block.is_pseudo()) {
      block.chan_cur = 0;
      block.chan_avail = 0;
    }
    if (block.stream && !block.is_standard()) {
      // A whole file written aside reaches the disk before it takes the
      // place of the old one (so that a power cut leaves one or the other);
      // an unnamed one is named while its descriptor is still open.
      if (block.written_aside() && !error && !block.write_failed && block.has_path()) {
        if (fsync(fileno(block.stream)) != 0) {
          code = errno == 0 ? EIO : errno;
        } else if (block.aside_unnamed) {
          code = name_unnamed_aside(block);
        }
        error = code != 0;
      }
      if (std::fclose(block.stream) != 0 && !error) {
        error = true;
        code = errno;
      }
    }
    if (int rename_code = settle_aside(block, error); rename_code != 0 && !error) {
      error = true;
      code = rename_code;
    }
    block.state = kClosed;
  }
  block.buffer.reset();
  block.cut_pending = false;
  block.stream_buffer.reset();
  block.buf_cur = block.buf_end = 0;
  block.buf_pos = 0;
  block.type_map.reset();
  block.type_map_on = false;
  block.type_map_cur = 0;
  block.pc_lengths.reset();
  block.pc_numbers_only = false;
  block.block_left = block.block_left_saved = 0;
  block.stream = nullptr;
  block.trunc_pending = false;
  if (error && !quiet) {
    if (block.lost_output_ends_session) end_session_for_lost_output(block);
    fail_platform("closit", "", code, nullptr);
  }
  return error;
}

// ---------------------------------------------------------------------------
// Definitions.

bool set_path(FileInfoBlock& block, std::string_view text) {
  FileBytes copy;
  if (!copy.allocate(text.size() + 1)) return false;
  std::memcpy(copy.data(), text.data(), text.size());
  block.path = std::move(copy);
  return true;
}

namespace {

std::string name_of_field(std::string_view name) {
  name = name.substr(0, 8);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.remove_suffix(1);
  return std::string(name);
}

bool is_blank(std::string_view field) {
  return field.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos;
}

blocks::CmnIo& info() { return info_record(); }

// Takes the record layout words of the info record into BLOCK.
void take_info(FileInfoBlock& block) {
  const blocks::CmnIo& record = info();
  if (record.LRECL > 0) block.lrecl = record.LRECL;
  if (record.MODE > 0) block.mode = static_cast<std::int16_t>(record.MODE);
  if (record.SCRTCH != 0) block.scratch = record.SCRTCH == 1;
  if (record.ASA != 0) block.asa = record.ASA == 1;
  std::string_view form(record.RECFM, 2);
  if (form == "F ") block.rec_form = kRecF;
  if (form == "V ") block.rec_form = kRecV;
  if (form == "VS") block.rec_form = kRecVS;
}

}  // namespace

std::int32_t describe_handle(FileInfoBlock& block, std::string_view name);

std::int32_t find_handle(std::string_view name) {
  std::string wanted = name_of_field(name);
  FileLayerState& layer = file_layer();
  for (int h = 1; h <= kMaxHandle; ++h)
    if (layer.handles[h] && layer.handles[h]->logical_name == wanted) return h;
  return 0;
}

std::int32_t lowest_free_handle() {
  FileLayerState& layer = file_layer();
  for (int h = 1; h <= kMaxHandle; ++h)
    if (!layer.handles[h]) return h;
  return 0;
}

std::int32_t define_handle(std::int32_t& handle, std::string_view name) {
  FileLayerState& layer = file_layer();
  std::int32_t defined = find_handle(name);
  if (defined != 0) {
    if (handle == 0) handle = defined;
    if (handle != defined || layer.handles[defined]->kind != 0) return 1219;
  } else {
    if (handle == 0) {
      handle = lowest_free_handle();
      if (handle == 0) return 1222;
    } else if (handle < 1 || handle > kMaxHandle) {
      return 1220;
    } else if (layer.handles[handle]) {
      return 1221;
    }
    FileBlockPtr block = make_file_info_block();
    if (!block) return 1206;
    layer.handles[handle] = std::move(block);
  }
  std::int32_t rc = describe_handle(*layer.handles[handle], name);
  // A new definition that failed leaves its handle free.
  if (rc != 0 && defined == 0) layer.handles[handle].reset();
  return rc;
}

std::int32_t describe_handle(FileInfoBlock& block, std::string_view name) {
  block.logical_name = name_of_field(name);
  take_info(block);
  const blocks::CmnIo& record = info();
  std::string file_name;
  bool named = false;
  block.std_name.clear();
  std::string standard = name_of_field(std::string_view(record.STDNAM, 8));
  if (!standard.empty()) {
    for (char& c : standard) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (standard == "stdin" || standard == "stdout" || standard == "stderr") {
      block.std_name = standard;
      file_name = standard;
      named = true;
    }
  }
  if (block.std_name.empty()) {
    std::string_view field(record.FNAME, sizeof record.FNAME);
    if (!is_blank(field)) {
      auto normal = normalise_name(field);
      if (!normal) return 1258;
      file_name = *normal;
      named = true;
    } else if (record.SCRTCH != 1) {
      return 1259;
    }
  }
  if (named && !set_path(block, file_name)) return 1257;
  return 0;
}

blocks::CmnIo& info_record() {
  FileLayerState& layer = file_layer();
  return layer.info ? *layer.info : CMNIO;
}

void clear_info_record() {
  blocks::CmnIo& record = info();
  std::int32_t words = std::clamp(record.NWORDS, 0, blocks::kInfoRecordWords);
  std::memset(reinterpret_cast<std::uint8_t*>(&record) + sizeof(std::int32_t), 0,
              static_cast<std::size_t>(words) * 4);
}

std::int32_t find_path_handle(std::string_view path) {
  auto normal = normalise_name(path);
  if (!normal) return 0;
  FileLayerState& layer = file_layer();
  for (int h = 1; h <= kMaxHandle; ++h) {
    const FileInfoBlock* block = layer.handles[h].get();
    if (block && !block->is_standard() && block->path_text() == *normal) return h;
  }
  return 0;
}

void fill_info_record(const FileInfoBlock* block) {
  blocks::CmnIo& record = info();
  clear_info_record();
  if (!block) {
    record.KIND = -1;
    return;
  }
  record.KIND = block->kind;
  record.MODE = block->mode;
  record.LRECL = block->lrecl;
  record.SCRTCH = block->scratch ? 1 : -1;
  record.ASA = block->asa ? 1 : -1;
  record.STDFLG = block->is_standard() ? 1 : -1;
  blocks::set_text(record.STDNAM, block->std_name);
  if (block->has_path()) blocks::set_text(record.FNAME, block->path_text());
  blocks::blank(record.RECFM);
  static const char* const forms[] = {"F ", "V ", "VS"};
  if (block->rec_form >= kRecF && block->rec_form <= kRecVS)
    std::memcpy(record.RECFM, forms[block->rec_form - 1], 2);
}

// ---------------------------------------------------------------------------
// Open, close, undefine, delete, rename, rewind.

std::int32_t open_handle(std::int32_t handle, std::int32_t open_mode) {
  if (handle < 1 || handle > kMaxHandle) return 1224;
  FileInfoBlock* found = file_layer().handles[handle].get();
  if (!found) return 1225;
  FileInfoBlock& block = *found;
  std::int32_t wanted = info().KIND != 0 ? info().KIND : block.kind;
  if (wanted == 0) return 1226;
  bool same_kind = wanted == block.kind || (block.kind == kDirectLoad && wanted == kDirect);
  if (block.is_open() && same_kind && block.open_mode != kAppend && open_mode != kAppend &&
      (open_mode == kRead || block.open_mode == kWrite || block.open_mode == kUpdate)) {
    flushit(block, false);
    if (block.kind == kBinary) {
      if (int code = block_point(block, 0)) fail_platform("FOpen2", "StreamSeek", code, &block);
    } else if (block.stream && !block.is_standard() && std::fseek(block.stream, 0, SEEK_SET) != 0) {
      fail_platform("FOpen2", "", errno, &block);
    }
    block.kind = static_cast<std::int16_t>(wanted);
    block.state = kOpen;
    return 0;
  }
  if (block.is_open()) closit(block, false);
  block.kind = static_cast<std::int16_t>(wanted);
  if (block.scratch && !block.has_path()) {
    std::string name = temporary_name();
    if (!set_path(block, name)) return 1257;
  }
  take_info(block);
  std::int32_t rc = openit(block, open_mode);
  if (rc != 0) block.kind = 0;
  return rc;
}

void close_handle(FileInfoBlock& block) {
  // A scratch file closed as the session ends is removed with it: a failure
  // to close it loses nothing and fails nothing.
  closit(block, block.scratch && kernel::session().finishing);
  block.kind = 0;
}

void for_each_file_listings_last(const std::function<void(std::int32_t)>& each) {
  for (const bool listings : {false, true})
    for (std::int32_t h = 1; h <= kMaxHandle; ++h)
      if (const FileInfoBlock* block = file_layer().handles[h].get(); block && block->asa == listings) each(h);
}

void remove_scratch(FileInfoBlock& block) {
  if (!block.scratch || !block.created || !block.has_path()) return;
  std::string path(block.path_text());
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  if (fd >= 0) close(fd);
  unlink(path.c_str());
  block.created = false;
}

void undefine_handle(std::int32_t handle) {
  FileBlockPtr& slot = file_layer().handles[handle];
  if (!slot) return;
  closit(*slot, false);
  remove_scratch(*slot);
  slot.reset();
}

std::int32_t delete_file(std::int32_t handle) {
  FileInfoBlock* block = file_layer().handles[handle].get();
  if (!block) return 0;
  if (discard_written_file(handle)) return 0;
  closit(*block, false);
  std::string path(block->path_text());
  // The file is not emptied first: a delete that fails leaves it whole.
  struct stat status;
  if (stat(path.c_str(), &status) != 0) return 1271;
  if (unlink(path.c_str()) != 0) return 1272;
  block->created = false;
  return 0;
}

void write_text_aside(std::int32_t handle) {
  if (handle < 1 || handle > kMaxHandle) return;
  if (FileInfoBlock* block = file_layer().handles[handle].get()) block->write_text_aside = true;
}

bool written_aside(std::int32_t handle) {
  if (handle < 1 || handle > kMaxHandle) return false;
  const FileInfoBlock* block = file_layer().handles[handle].get();
  return block && block->is_open() && block->written_aside();
}

namespace {

// The note that a file given up was not written: its name, then 1291.
void report_not_written(FileInfoBlock& block) {
  constexpr std::int32_t kNotWritten = 1291;
  io_report("", "", &block, kNotWritten, 1);
}

}  // namespace

bool discard_written_file(std::int32_t handle) {
  if (!written_aside(handle)) return false;
  // The file being written is the one beside it: it goes, the file of the
  // name stays as it was, and the handle is free for the name again.
  FileInfoBlock& block = *file_layer().handles[handle];
  block.write_failed = true;
  closit(block, true);
  block.kind = kKindNone;
  report_not_written(block);
  return true;
}

void abandon_files_being_written() {
  for (FileBlockPtr& slot : file_layer().handles) {
    if (!slot || !slot->written_aside() || slot->write_failed) continue;
    slot->write_failed = true;
    report_not_written(*slot);
  }
}

std::int32_t rename_file(std::int32_t handle) {
  FileInfoBlock& block = fisetup(handle, 0);
  std::string_view field(info().FNAME, sizeof info().FNAME);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\0')) field.remove_suffix(1);
  std::string target(field);
  std::string source(block.path_text());
  if (target.empty() || source.empty()) return 1274;
  std::remove(target.c_str());
  if (std::rename(source.c_str(), target.c_str()) != 0) return 1274;
  if (!set_path(block, target)) return 1257;
  return 0;
}

void rewind_handle(std::int32_t handle) {
  FileInfoBlock& block = fisetup(handle, 0);
  if (block.kind != kCharacter && block.kind != kBinary && block.kind != kImage)
    fail(1231, "FRwind", &block);
  if (block.open_mode == kAppend && block.is_open()) fail(1260, "FRwind", &block);
  if (block.is_open()) {
    flushit(block, false);
    if (block.chan_dir == 0) {
      if (block.kind == kBinary) {
        if (int code = block_point(block, 0)) fail_platform("FRwind", "StreamSeek", code, &block);
      } else if (block.stream && !block.is_standard()) {
        if (std::fseek(block.stream, 0, SEEK_SET) != 0) fail_platform("FRwind", "", errno, &block);
        std::clearerr(block.stream);
      }
    } else if (block.chan_dir == 1) {
      IPCRST();
      block.chan_fresh = true;
    }
    block.state = kOpen;
    block.last_length = 0;
    block.line_pos = -1;
  }
  if (block.chan_dir == 1) {
    block.chan_avail = 0;
    block.chan_cur = 0;
  }
  block.type_map.reset();
  block.type_map_on = false;
  block.type_map_cur = 0;
  block.block_left = block.block_left_saved = 0;
}

bool removable_file(std::int32_t handle) {
  FileInfoBlock* block = file_layer().handles[handle].get();
  if (!block || block->is_standard() || !block->has_path()) return false;
  std::string path(block->path_text());
  struct stat status;
  if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  // Removing a name needs write and search access to its folder.
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

bool verify_file(std::int32_t handle) {
  FileInfoBlock& block = fisetup(handle, 0);
  if (block.is_standard()) return true;
  if (!block.has_path()) return false;
  struct stat status;
  std::string path(block.path_text());
  return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

// ---------------------------------------------------------------------------
// The session and its scratch files.

void init_file_layer(double sysmis, bool attached, blocks::CmnIo* info_record) {
  FileLayerState& layer = file_layer();
  for (auto& slot : layer.handles) slot.reset();
  layer.sysmis = sysmis;
  layer.attached = attached;
  layer.info = info_record;
  layer.io_report_nesting = 0;
  layer.console = ConsoleLine{};
  layer.call_counter = 0;
  layer.temp_counter = -1;
  layer.reference_names = 0;
  layer.session_directory.clear();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  std::snprintf(date, sizeof date, "%02d/%02d/%02d", (local.tm_mon + 1) % 100, local.tm_mday % 100,
                local.tm_year % 100);
  layer.date = date;
  const char* encoding = environment_entry(kFileEncodingVariable);
  layer.utf8_text = !encoding || strcasecmp(encoding, "cp1252") != 0;
  layer.initialised = true;
}

namespace {

// The directory under which a session makes its private directory.
std::string temporary_base() {
  std::string base;
  if (const auto& option = kernel::session().options.temp_directory) {
    base = *option;
    while (!base.empty() && base.back() == ' ') base.pop_back();
  } else {
    for (const char* name : {"ZEVOTMP", "ZEVOTEMP", "TMP", "TEMP"}) {
      if (const char* value = std::getenv(name)) {
        base = std::string_view(value).substr(0, std::string_view(value).find(';'));
        break;
      }
    }
  }
  auto normal = base.empty() ? std::nullopt : normalise_name(base);
  return normal ? *normal : std::string("/tmp");
}

// Makes the session's private directory (mode 0700), marked as this
// session's, after removing those of sessions that died; fatal 1208 when it
// cannot be made.
const std::string& session_directory() {
  FileLayerState& layer = file_layer();
  if (layer.session_directory.empty()) {
    std::string base = temporary_base();
    if (base.back() != '/') base += '/';
    remove_dead_session_directories(base);
    std::string pattern = base + "zevo-XXXXXX";
    if (!mkdtemp(pattern.data())) fail(1208, "TempName");
    layer.session_directory = pattern + "/";
    layer.session_directory_mark = mark_session_directory(layer.session_directory);
  }
  return layer.session_directory;
}

}  // namespace

std::string temporary_name() {
  const std::string& directory = session_directory();
  FileLayerState& layer = file_layer();
  while (true) {
    ++layer.temp_counter;
    if (layer.temp_counter > 999) fail(1208, "TempName");
    std::string name = directory + "zevob" + std::to_string(layer.temp_counter) + ".tmp";
    // Made here with O_EXCL, so the name is the session's alone.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      close(fd);
      return name;
    }
    if (errno != EEXIST) fail(1208, "TempName");
  }
}

void scrub_scratch_files() {
  const std::string& directory = file_layer().session_directory;
  if (directory.empty()) return;
  DIR* dir = opendir(directory.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name.size() < 9 || name.substr(0, 5) != "zevob" || name.substr(name.size() - 4) != ".tmp")
      continue;
    std::string path = directory + std::string(name);
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd >= 0) close(fd);
    unlink(path.c_str());
  }
  closedir(dir);
}

void close_all_files() {
  FileLayerState& layer = file_layer();
  if (!layer.initialised) return;
  for (int h = 1; h <= kMaxHandle; ++h) {
    FileBlockPtr& slot = layer.handles[h];
    if (!slot) continue;
    // A file still being written at the end of the session is not whole.
    if (slot->written_aside()) slot->write_failed = true;
    closit(*slot, true);
    remove_scratch(*slot);
    slot.reset();
  }
  if (!layer.session_directory.empty()) {
    scrub_scratch_files();
    // Whatever else is left in the private directory is the session's too
    // (the default journal lives there): it goes with the directory.
    if (DIR* dir = opendir(layer.session_directory.c_str())) {
      while (dirent* entry = readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        unlink((layer.session_directory + std::string(name)).c_str());
      }
      closedir(dir);
    }
    rmdir(layer.session_directory.c_str());
    layer.session_directory.clear();
    if (layer.session_directory_mark >= 0) close(layer.session_directory_mark);
    layer.session_directory_mark = -1;
  }
}

}  // namespace zevo::files
