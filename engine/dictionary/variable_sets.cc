// The variable-set store: a text file of "NAME=list" lines that the front
// end offers in its dialogs. The engine names it at start-up, merges into it
// the sets a system file carries (APPLY DICTIONARY), empties it for a new
// active file and copies it into the system files it writes. The store is
// rewritten beside itself and renamed into place, so that a failed rewrite
// leaves it as it was; while it is read or written other writers are kept
// out with an advisory lock.
#include "engine/dictionary/variable_sets.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/files/file_handles.h"
#include "zevo/files.h"
#include "zevo/frontend_link.h"

namespace zevo::dict {

namespace {

constexpr std::int32_t kNotOpened = 5450;
constexpr std::int32_t kStoreNotWritten = 5453;
constexpr std::int32_t kStoreNotWhole = 5454;
constexpr std::int32_t kStoreNotReadable = 5455;
constexpr std::int32_t kStoreNoLength = 5456;
constexpr std::int32_t kSysfileCut = 5460;
constexpr std::int32_t kSetTooLong = 5461;
constexpr std::size_t kLongestName = 12;
constexpr std::size_t kLongestLine = 32765;
constexpr std::int64_t kLargestStore = 65536;
constexpr std::int32_t kPiece = 512;

// An open descriptor of the store with an advisory lock; closed on leaving.
class LockedFile {
 public:
  LockedFile(const std::string& path, int flags, int lock) {
    fd_ = open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd_ >= 0 && flock(fd_, lock) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~LockedFile() {
    if (fd_ >= 0) close(fd_);
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  int fd() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Its length, -1 when it cannot be found.
  std::int64_t length() const {
    struct stat info;
    return fstat(fd_, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : -1;
  }

 private:
  int fd_ = -1;
};

bool write_all(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    const ssize_t done = write(fd, data, n);
    if (done <= 0) {
      if (done < 0 && errno == EINTR) continue;
      return false;
    }
    data += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

std::string numbered(const std::string& name, std::int32_t i) {
  const std::string digits = std::to_string(i);
  const std::size_t keep = std::min(name.size(), kLongestName - std::min(kLongestName, digits.size()));
  return name.substr(0, keep) + digits;
}

// The merged sets: each name (cut to 12) with its list, and the lookup of
// whole names.
struct SetTable {
  std::vector<std::pair<std::string, std::string>> entries;
  std::map<std::string, std::size_t> index;

  void add(const std::string& name, const std::string& list) {
    const std::string kept = name.substr(0, kLongestName);
    index.emplace(kept, entries.size());
    entries.emplace_back(kept, list);
  }
  void merge(const std::string& name, const std::string& list) {
    auto found = index.find(name);
    if (found == index.end()) {
      add(name, list);
      return;
    }
    if (entries[found->second].second == list) return;
    for (std::int32_t i = 1;; ++i) {
      const std::string candidate = numbered(name, i);
      if (index.find(candidate) == index.end()) {
        add(candidate, list);
        return;
      }
    }
  }
};

void merge_text(SetTable& table, const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // A line without "=" names no set and is dropped.
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    table.merge(line.substr(0, equals), line.substr(equals + 1));
  }
}

}  // namespace

VariableSetState& variable_set_state() {
  static VariableSetState state;
  return state;
}

std::int32_t open_variable_sets(std::string_view name) {
  VariableSetState& s = variable_set_state();
  s.path = std::string(name);
  s.created = false;
  {
    LockedFile existing(s.path, O_RDONLY, LOCK_SH);
    if (existing.ok()) return 0;
  }
  const int fd = open(s.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return kNotOpened;
  close(fd);
  s.created = true;
  return 0;
}

std::int32_t delete_variable_sets() {
  VariableSetState& s = variable_set_state();
  if (!s.created) return 0;
  s.created = false;
  return unlink(s.path.c_str()) == 0 ? 0 : errno;
}

void keep_next_sets() { variable_set_state().keep = true; }

std::int32_t free_variable_sets() {
  VariableSetState& s = variable_set_state();
  s.texts.clear();
  s.store_loaded = s.sysfile_loaded = s.keep = false;
  return 0;
}

std::int32_t load_store_text() {
  VariableSetState& s = variable_set_state();
  s.store_loaded = true;
  LockedFile file(s.path, O_RDONLY, LOCK_SH);
  if (!file.ok()) return kStoreNotReadable;
  const std::int64_t length = file.length();
  if (length < 0) return kStoreNoLength;
  if (length >= kLargestStore) return kStoreNotWhole;
  std::string text(static_cast<std::size_t>(length), '\0');
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t got = read(file.fd(), text.data() + done, text.size() - done);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      return kStoreNotWhole;
    }
    done += static_cast<std::size_t>(got);
  }
  s.texts.push_back(std::move(text));
  return 0;
}

std::int32_t load_sysfile_text(std::int32_t handle, std::int32_t length) {
  VariableSetState& s = variable_set_state();
  s.sysfile_loaded = true;
  std::int32_t rc = 0;
  std::string text;
  const std::int64_t left = files::binary_bytes_left(handle);
  if (length < 0 || (left >= 0 && length > left)) {
    rc = kSysfileCut;
  } else {
    text.resize(static_cast<std::size_t>(length));
    for (std::int32_t done = 0; done < length && rc == 0;) {
      std::int32_t piece = std::min(length - done, 65536), one = 1;
      std::uint8_t raw = 0, eof = 0;
      FBREAD(&handle, text.data() + done, &one, &piece, &raw, &eof);
      if (eof) rc = kSysfileCut;
      done += piece;
    }
  }
  if (rc == 0) s.texts.push_back(std::move(text));
  if (!s.keep) free_variable_sets();
  return rc;
}

std::int32_t put_variable_sets() {
  VariableSetState& s = variable_set_state();
  if (s.store_loaded && !s.sysfile_loaded) return 0;
  SetTable table;
  for (const std::string& text : s.texts) merge_text(table, text);
  std::sort(table.entries.begin(), table.entries.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string out;
  std::int32_t rc = 0;
  for (const auto& [name, list] : table.entries) {
    if (name.size() + list.size() > kLongestLine) {
      rc = kSetTooLong;
      continue;
    }
    out += name;
    out += '=';
    out += list;
    out += '\n';
  }
  // Written beside the store and renamed over it once whole.
  LockedFile store(s.path, O_RDWR | O_CREAT, LOCK_EX);
  if (!store.ok()) return kStoreNotWritten;
  const std::string aside = s.path + "." + std::to_string(getpid()) + ".zvtmp";
  const int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return kStoreNotWritten;
  const bool written = write_all(fd, out.data(), out.size()) && fsync(fd) == 0;
  if (close(fd) != 0 || !written || std::rename(aside.c_str(), s.path.c_str()) != 0) {
    unlink(aside.c_str());
    return kStoreNotWritten;
  }
  std::int32_t type = 44, flags = 0, len = 1, extra = -1;
  IPCPUT(&type, &flags, &len, " ", &extra);
  return rc;
}

std::int32_t save_variable_sets(std::int32_t handle) {
  VariableSetState& s = variable_set_state();
  LockedFile file(s.path, O_RDONLY, LOCK_SH);
  if (!file.ok()) return kStoreNotReadable;
  const std::int64_t length = file.length();
  if (length < 0 || length > INT32_MAX) return kStoreNoLength;
  if (length == 0) return 0;
  unsigned char head[16];
  const std::int32_t words[4] = {7, 5, 1, static_cast<std::int32_t>(length)};
  for (int i = 0; i < 4; ++i)
    for (int b = 0; b < 4; ++b) head[4 * i + b] = static_cast<unsigned char>(static_cast<std::uint32_t>(words[i]) >> (8 * b));
  std::int32_t count = 16, one = 1;
  std::uint8_t raw = 0;
  if (std::int32_t rc = FBWRTR(&handle, head, &count, &one, &raw); rc != 0) return rc;
  char piece[kPiece];
  for (std::int64_t done = 0; done < length;) {
    const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(kPiece, length - done));
    const ssize_t got = pread(file.fd(), piece, static_cast<std::size_t>(n), static_cast<off_t>(done));
    // A store that shrank while being copied: the rest is blanks, so that
    // the record keeps the length its head gives.
    if (got < n) std::memset(piece + std::max<ssize_t>(got, 0), ' ', static_cast<std::size_t>(n - std::max<ssize_t>(got, 0)));
    count = n;
    if (std::int32_t rc = FBWRTR(&handle, piece, &count, &one, &raw); rc != 0) return rc;
    done += n;
  }
  return 0;
}

}  // namespace zevo::dict
