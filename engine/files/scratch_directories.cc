// Owner marks of the private scratch directories and the removal of those
// whose session died without removing its own. A session holds an advisory
// lock on its mark for as long as its process runs; the system drops it
// when the process ends, however it ends, so a mark that can be locked
// belongs to a session that is gone (whatever process now has its id, and
// in whatever process namespace the owner ran).
#include "engine/files/scratch_directories.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace zevo::files {
namespace {

constexpr std::string_view kMarkText = "zevo session ";
// Private directories are made as "zevo-" and six characters (mkdtemp).
constexpr std::string_view kDirectoryPrefix = "zevo-";
constexpr std::size_t kDirectoryNameLength = 11;

bool is_session_directory_name(std::string_view name) {
  return name.size() == kDirectoryNameLength && name.substr(0, kDirectoryPrefix.size()) == kDirectoryPrefix;
}

// True when the open mark MARK_FD holds a session's text.
bool holds_session_mark(int mark_fd) {
  char text[64] = {};
  const ssize_t got = pread(mark_fd, text, sizeof text - 1, 0);
  return got >= static_cast<ssize_t>(kMarkText.size()) && std::string_view(text, kMarkText.size()) == kMarkText;
}

// Empties and removes the directory NAME of BASE_FD, open as DIR_FD, whose
// mark the caller has locked. Subdirectories are no session's making: a
// directory holding one keeps it, and its mark, and stays.
void remove_directory(int base_fd, const char* name, int dir_fd) {
  const int list_fd = dup(dir_fd);
  if (list_fd < 0) return;
  DIR* dir = fdopendir(list_fd);
  if (!dir) {
    close(list_fd);
    return;
  }
  std::vector<std::string> entries;
  while (dirent* entry = readdir(dir)) {
    const std::string_view entry_name(entry->d_name);
    if (entry_name != "." && entry_name != ".." && entry_name != kSessionMarkName) entries.emplace_back(entry_name);
  }
  closedir(dir);
  bool emptied = true;
  for (const std::string& entry : entries) emptied = unlinkat(dir_fd, entry.c_str(), 0) == 0 && emptied;
  if (!emptied) return;
  unlinkat(dir_fd, kSessionMarkName, 0);
  unlinkat(base_fd, name, AT_REMOVEDIR);
}

}  // namespace

int mark_session_directory(const std::string& directory) {
  const std::string path = directory + kSessionMarkName;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  // Locked before the text is written: a session that finds the mark
  // unlocked but empty takes it for one being made and leaves it.
  const std::string text = std::string(kMarkText) + std::to_string(getpid()) + "\n";
  if (flock(fd, LOCK_EX) != 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    close(fd);
    unlink(path.c_str());
    return -1;
  }
  return fd;
}

void remove_dead_session_directories(const std::string& base) {
  DIR* listing = opendir(base.c_str());
  if (!listing) return;
  std::vector<std::string> names;
  while (dirent* entry = readdir(listing))
    if (is_session_directory_name(entry->d_name)) names.emplace_back(entry->d_name);
  const int base_fd = open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  closedir(listing);
  if (base_fd < 0) return;
  for (const std::string& name : names) {
    const int dir_fd = openat(base_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir_fd < 0) continue;
    struct stat dir_status {};
    if (fstat(dir_fd, &dir_status) == 0 && dir_status.st_uid == geteuid()) {
      const int mark_fd = openat(dir_fd, kSessionMarkName, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
      struct stat mark_status {};
      if (mark_fd >= 0 && fstat(mark_fd, &mark_status) == 0 && S_ISREG(mark_status.st_mode) &&
          flock(mark_fd, LOCK_EX | LOCK_NB) == 0 && holds_session_mark(mark_fd))
        remove_directory(base_fd, name.c_str(), dir_fd);
      if (mark_fd >= 0) close(mark_fd);
    }
    close(dir_fd);
  }
  close(base_fd);
}

}  // namespace zevo::files
