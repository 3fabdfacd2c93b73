// File names as text; see file_names.h. Used by the handle definitions,
// the temporary directory and the exported name checks.
#include "engine/files/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

// Turns file names held as text into full paths, and tests or searches for files by them.
// normalise_name trims the text, expands environment references and hands the result to full_path,
// which works on text alone and asks the system only for the current directory. check_name and
// search_file build on normalise_name and then consult the file system. Nothing is kept between
// calls, but the results depend on the environment and the current directory at the time of the
// call.
extern char** environ;

namespace zevo::files {
namespace {

// Counted after "." and ".." have been applied, so a longer spelling can still pass.
constexpr std::size_t kMaxComponents = 20;
constexpr std::size_t kMaxVariableName = 32;

// A reference to a directory list stands for its first entry: "/srv/Data;/other" gives
// "/srv/Data". Without ";" find gives npos and the whole value is taken.
std::string_view before_semicolon(std::string_view value) {
  return value.substr(0, value.find(';'));
}

// Expands "%NAME%" references from left to right; false when the result
// had to be cut at 255 characters.
bool expand_references(std::string_view text, std::string& out) {
  bool fits = true;
  auto append = [&](std::string_view piece) {
    // out never grows past kMaxPath, so the subtraction below cannot wrap. With 250 characters in
    // out, a piece of 10 adds 5 and clears fits.
    if (out.size() + piece.size() > kMaxPath) {
      out.append(piece.substr(0, kMaxPath - out.size()));
      fits = false;
    } else {
      out.append(piece);
    }
  };
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t open = text.find('%', i);
    if (open == std::string_view::npos) {
      append(text.substr(i));
      break;
    }
    append(text.substr(i, open - i));
    std::size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) {
      append(text.substr(open));
      break;
    }
    std::string_view name = text.substr(open + 1, close - open - 1);
    std::optional<std::string> value;
    // An empty name ("%%"), one of more than 32 characters and an unset variable all leave value
    // empty, and the reference is then copied with its percent signs.
    if (!name.empty() && name.size() <= kMaxVariableName) value = environment_value(name);
    if (value) {
      append(before_semicolon(*value));
    } else {
      append(text.substr(open, close - open + 1));
    }
    // Scanning resumes in text, not in out, so a "%X%" inside a variable's value is not expanded
    // again.
    i = close + 1;
  }
  return fits;
}

}  // namespace

std::string_view trim_field(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  text.remove_prefix(first);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

const char* environment_entry(std::string_view name) {
  if (name.empty() || name.find('=') != std::string_view::npos) return nullptr;
  std::string key(name);
  if (const char* exact = std::getenv(key.c_str())) return exact;
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view pair(*entry);
    std::size_t eq = pair.find('=');
    // Equal lengths keep name[k] in range below. An entry without "=" gives npos and is skipped
    // too.
    if (eq != name.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < eq && same; ++k)
      same = std::toupper(static_cast<unsigned char>(pair[k])) ==
             std::toupper(static_cast<unsigned char>(name[k]));
    if (same) return *entry + eq + 1;
  }
  return nullptr;
}

std::optional<std::string> environment_value(std::string_view name) {
  if (const char* value = environment_entry(name)) return std::string(value);
  return std::nullopt;
}

std::optional<std::string> full_path(std::string_view name, std::size_t max_length) {
  if (max_length < 4) return std::nullopt;
  // The parts are views into cwd and name, so cwd is declared out here to live until they are
  // joined.
  std::vector<std::string_view> parts;
  std::string cwd;
  auto split_into = [&](std::string_view text) -> bool {
    while (!text.empty()) {
      std::size_t slash = text.find('/');
      std::string_view part = text.substr(0, slash);
      text = slash == std::string_view::npos ? std::string_view{} : text.substr(slash + 1);
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        // Unlike the system, which stays at the root, this refuses "/..".
        if (parts.empty()) return false;
        parts.pop_back();
      } else {
        parts.push_back(part);
      }
    }
    return true;
  };
  if (name.empty() || name.front() != '/') {
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) return std::nullopt;
    cwd = buffer;
    // The current directory goes in first so that ".." in name can remove its components: in /a/b,
    // "../c" gives "/a/c".
    if (!split_into(cwd)) return std::nullopt;
  }
  if (!split_into(name) || parts.size() > kMaxComponents) return std::nullopt;
  if (parts.empty()) return std::string(1, '/');  // the root (max_length is at least 4)
  std::string result;
  for (std::string_view part : parts) {
    result += '/';
    result += part;
  }
  if (result.size() > max_length) return std::nullopt;
  return result;
}

std::optional<std::string> normalise_name(std::string_view text) {
  text = trim_field(text);
  if (text.empty()) return std::nullopt;
  bool failed = false;
  if (text.size() > kMaxPath) {
    text = text.substr(0, kMaxPath);
    failed = true;
  }
  std::string expanded;
  if (!expand_references(text, expanded)) failed = true;
  if (failed) return std::nullopt;
  if (auto full = full_path(expanded, kMaxPath)) return full;
  // When no full path can be made, the expanded text itself is the result, so "/.." comes back as
  // "/..".
  return expanded;
}

std::size_t root_name_offset(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

NameCheck check_name(std::string_view name) {
  NameCheck check;
  auto path = normalise_name(name);
  if (!path) return check;
  check.path = *path;
  struct stat info;
  if (stat(path->c_str(), &info) == 0) {
    // A directory leaves both flags false, although path is already filled in.
    check.exists = check.valid = !S_ISDIR(info.st_mode);
    return check;
  }
  // O_EXCL: the file removed again is the one made here, never another's.
  int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd >= 0) {
    close(fd);
    unlink(path->c_str());
    check.valid = true;
  }
  return check;
}

std::optional<std::string> search_file(std::string_view where, std::string_view name,
                                       std::size_t limit) {
  limit = std::min(limit, kMaxPath);
  while (!where.empty() && where.back() == ' ') where.remove_suffix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  std::vector<std::string> candidates;
  // The order of insertion is the order of the search, and a candidate over the limit is left out
  // without ending it.
  if (name.size() <= limit) candidates.emplace_back(name);
  if (!where.empty() && where.size() <= kMaxPath) {
    if (auto list = environment_value(where)) {
      std::string_view rest = *list;
      while (!rest.empty()) {
        std::size_t semi = rest.find(';');
        std::string_view entry = rest.substr(0, semi);
        rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
        // back() below needs at least one character.
        if (entry.empty()) continue;
        std::string candidate(entry);
        if (candidate.back() != '/') candidate += '/';
        candidate += name;
        if (candidate.size() <= limit) candidates.push_back(std::move(candidate));
      }
    }
  }
  char program[4096];
  // readlink writes no terminating zero, so n is the length. On failure n is -1 and this candidate
  // is dropped.
  ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
  if (n > 0) {
    std::string_view exe(program, static_cast<std::size_t>(n));
    // The offset lies just after the last "/", so the slash is kept: "/opt/bin/tool" gives
    // "/opt/bin/".
    std::string candidate(exe.substr(0, root_name_offset(exe)));
    candidate += name;
    if (candidate.size() <= limit) candidates.push_back(std::move(candidate));
  }
  for (const std::string& candidate : candidates) {
    auto normal = normalise_name(candidate);
    struct stat info;
    if (!normal || stat(normal->c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    if (auto full = full_path(candidate, kMaxPath)) return full;
    return candidate;
  }
  return std::nullopt;
}

}  // namespace zevo::files
