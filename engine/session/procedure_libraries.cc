// The procedure-library loader, the loaded-library table and the user
// library. Libraries are looked for only beside the engine and in the
// directories of ZEVO_LIBRARY_PATH, never in the current directory or along
// PATH, since whatever is found is run as code.
#include "engine/session/procedure_libraries.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cfenv>
#include <cstdlib>
#include <cstring>

#include "engine/blocks/block_library.h"
#include "engine/command/command_source.h"
#include "engine/kernel/error_report.h"
#include "engine/kernel/listing_display.h"
#include "engine/session/routine_table.h"
#include "engine/kernel/session_record.h"
#include "engine/kernel/text_utilities.h"
#include "engine/session/version_check.h"
#include "zevo/session.h"

namespace zevo::session {
namespace {

constexpr std::int32_t kLibraryMissing = 9100;
constexpr std::int32_t kRoutineNotExported = 9102;
constexpr std::int32_t kRoutineNotInTable = 9103;
constexpr std::int32_t kBadVersion = 9104;
constexpr std::int32_t kNoMemoryToLoad = 9105;
constexpr std::int32_t kUserNotFound = 9242;
constexpr std::int32_t kUserNoMemory = 9244;
constexpr std::int32_t kUserLoadFailed = 9245;
constexpr std::int32_t kUserNoEntry = 9246;

// Loader errors end the command outside the data editor: kind 2, level -4.
constexpr std::int32_t kLoaderErrorKind = 2;
constexpr std::int32_t kLoaderErrorLevel = -4;
constexpr std::int32_t kErrorUnit = 2;

// Text 300 is loaded into a buffer of 73: at most 72 characters.
constexpr std::size_t kUnableToLoadBuffer = 73;
constexpr std::size_t kVersionTextBuffer = 256;

kernel::ProcedureLibraryState& libraries() { return kernel::session().libraries; }

std::string upper(std::string_view text) {
  std::string out(text);
  kernel::upper_case(out.data(), 1, static_cast<std::int32_t>(out.size()));
  return out;
}

// MSDLER: skips the rest of the command and reports NUMBER.
void skip_and_report(std::int32_t number) {
  command::skip_command();
  kernel::report_error(number, kLoaderErrorKind, kLoaderErrorLevel);
}

// The line that explains a loader error: it overprints the empty line the
// error report ended with, and an empty line follows.
void explain_error(std::string_view line) {
  kernel::display_line(kErrorUnit, 0, line);
  kernel::display_line(kErrorUnit, 1, "");
}

// TEXT up to its first blank, at most MAX characters, upper case.
std::string routine_name(std::string_view text, std::size_t max) {
  text = text.substr(0, std::min(text.find(' '), max));
  return upper(text);
}

bool is_regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The path ("directory/NAME.DLL") under which load_library finds the module
// NAME in the first directory that holds its file.
std::optional<std::string> find_library(std::string_view module_name) {
  const std::string file = win::library_file_name(module_name);
  for (const std::string& directory : library_directories()) {
    if (is_regular_file(directory + "/" + file)) return directory + "/" + std::string(module_name);
  }
  return std::nullopt;
}

// MSDLFR: frees every loaded copy of the module NAME; an entry of the
// loaded-library table that names it is blanked, so that none refers to a
// freed library.
void free_modules_named(std::string_view name) {
  for (;;) {
    win::ModuleHandle handle = win::get_module_handle(name);
    if (handle == 0 || !win::free_library(handle)) break;
  }
  auto& table = libraries().loaded;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].file_name != name) continue;
    std::move(table.begin() + static_cast<std::ptrdiff_t>(i) + 1, table.end(),
              table.begin() + static_cast<std::ptrdiff_t>(i));
    table.back() = {};
    --i;
  }
}

void free_entry(kernel::LoadedLibrary& entry) {
  win::free_library(entry.handle);
  entry = {};
}

// The loaded library's version record, as the loader reads it.
struct VersionNumbers {
  std::int32_t current;
  std::int32_t oldest;
};

VersionNumbers read_version(const void* record) {
  VersionNumbers v{};
  std::memcpy(&v.current, record, sizeof v.current);
  std::memcpy(&v.oldest, static_cast<const char*>(record) + 4, sizeof v.oldest);
  return v;
}

// MSDLVS: the record exported as the suffix of FILE_NAME followed by
// "_VERSION" (ZEVOWFRE.DLL: FRE_VERSION); nullptr when there is none.
const void* version_record(win::ModuleHandle handle, std::string_view file_name) {
  std::string_view suffix = file_name.substr(std::min<std::size_t>(5, file_name.size()));
  suffix = suffix.substr(0, suffix.find('.'));
  return win::get_proc_address(handle, std::string(suffix) + "_VERSION");
}

// MSDLVR: true when the library reports at least REQUIRED and works with
// this engine; otherwise the command is skipped and 9104 is explained with
// text 301 (library too old), 302 (engine too old) or 303 (no record).
bool check_library_version(std::string_view file_name, const void* record,
                           std::int32_t required) {
  int text_id = 0;
  std::string first;
  std::string second;
  if (!record) {
    text_id = 303;
  } else {
    VersionNumbers v = read_version(record);
    if (v.current < required) {
      text_id = 301;
      first = version_text(v.current);
      second = version_text(required);
    } else if (v.oldest > CTL_VERSION.current) {
      text_id = 302;
      first = version_text(v.oldest);
      second = version_text(CTL_VERSION.current);
    } else {
      return true;
    }
  }
  skip_and_report(kBadVersion);
  const win::FormatArgument args[] = {file_name, std::string_view(first),
                                      std::string_view(second)};
  std::span<const win::FormatArgument> given(args, text_id == 303 ? 1 : 3);
  explain_error(
      kernel::caller_text(text_id, kVersionTextBuffer, given, "Bad version for " + std::string(file_name)));
  return false;
}

// Moves the entry at FROM to AT, the entries between one place down.
void move_entry(std::size_t from, std::size_t at) {
  auto& table = libraries().loaded;
  auto begin = table.begin();
  std::rotate(begin + static_cast<std::ptrdiff_t>(at), begin + static_cast<std::ptrdiff_t>(from),
              begin + static_cast<std::ptrdiff_t>(from) + 1);
}

// MSDLOP: the library FILE_NAME of ROW, loaded and checked, entered in the
// loaded-library table at the row's keep index; nullopt after a reported
// failure.
std::optional<kernel::LoadedLibrary> open_library(const RoutineRow& row, const std::string& file_name) {
  auto& table = libraries().loaded;
  // Entries before KEEP (0-based) are never freed to make room; keep index 0
  // (not kept) protects nothing.
  const std::size_t keep = row.keep_index > 0 ? static_cast<std::size_t>(row.keep_index - 1) : 0;
  const bool kept = row.keep_index > 0;

  std::size_t free = 0;
  for (; free < table.size() && !table[free].is_free(); ++free) {
    if (table[free].file_name != file_name) continue;
    // A library used again becomes the most recent at its keep index, so
    // that the one freed to make room is the least recently used, and the
    // library of a running procedure is never the one freed under it.
    if (kept && free > keep) {
      move_entry(free, keep);
      return table[keep];
    }
    return table[free];
  }

  std::optional<std::string> path = find_library(file_name);
  if (!path) {
    skip_and_report(kLibraryMissing);
    return std::nullopt;
  }

  // A library's start-up code may change the floating-point control state;
  // the engine's is put back whatever the outcome.
  std::fenv_t saved;
  std::fegetenv(&saved);

  if (free == table.size()) {
    --free;
    free_entry(table[free]);
  }
  win::ModuleHandle handle = win::load_library(*path);
  while (handle == win::kLoadOutOfMemory && free > 0 && (!kept || free > keep)) {
    --free;
    free_entry(table[free]);
    handle = win::load_library(*path);
  }
  if (handle < win::kFirstModuleHandle) {
    std::fesetenv(&saved);
    skip_and_report(handle == win::kLoadOutOfMemory ? kNoMemoryToLoad : kLibraryMissing);
    explain_error(kernel::caller_text(300, kUnableToLoadBuffer, {}, "Unable to load ") + file_name);
    return std::nullopt;
  }

  kernel::LoadedLibrary library{file_name, handle, version_record(handle, file_name)};
  const bool compatible = check_library_version(file_name, library.version, row.required_version);
  if (!compatible) win::free_library(handle);
  std::fesetenv(&saved);
  if (!compatible) return std::nullopt;

  if (!kept) return library;
  if (free > keep) {
    move_entry(free, keep);
    free = keep;
  }
  while (free > 0 && table[free - 1].is_free()) --free;
  table[free] = library;
  return library;
}

// Steps shared by MSPROC and MSDLLLD: the row of NAME, its library and the
// routine's address; nullptr after a reported failure.
struct FoundRoutine {
  const RoutineRow* row = nullptr;
  ProcedureEntry address = nullptr;
};

FoundRoutine find_routine_address(const std::string& name) {
  const RoutineRow* row = find_routine(name);
  if (!row) {
    skip_and_report(kRoutineNotInTable);
    return {};
  }
  std::optional<kernel::LoadedLibrary> library = open_library(*row, library_name(*row));
  if (!library) return {};
  void* address = win::get_proc_address(library->handle, row->name);
  if (!address) {
    skip_and_report(kRoutineNotExported);
    return {};
  }
  return {row, reinterpret_cast<ProcedureEntry>(address)};
}

// A user library's name: an 8-character file name, without directories or
// an extension of its own.
bool is_plain_name(std::string_view name) {
  if (name.empty()) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '\\' || c == '.';
  });
}

}  // namespace

std::vector<std::string> library_directories() {
  std::vector<std::string> directories;
  if (std::optional<std::string> engine = win::file_name_of_address(&CTL_VERSION)) {
    std::size_t slash = engine->rfind('/');
    if (slash != std::string::npos) directories.push_back(engine->substr(0, slash));
  }
  // Only absolute directories: an empty or relative element would mean the
  // current directory.
  if (const char* list = std::getenv("ZEVO_LIBRARY_PATH")) {
    std::string_view rest = list;
    while (!rest.empty()) {
      std::string_view element = rest.substr(0, rest.find(':'));
      rest.remove_prefix(std::min(rest.size(), element.size() + 1));
      while (element.size() > 1 && element.ends_with('/')) element.remove_suffix(1);
      if (element.starts_with('/')) directories.emplace_back(element);
    }
  }
  return directories;
}

void run_procedure(std::string_view name, std::int32_t* w, std::int32_t mode) {
  FoundRoutine found = find_routine_address(routine_name(name, 6));
  if (!found.address) return;
  switch (found.row->kind) {
    case CallingKind::kNoArguments:
      found.address();
      break;
    case CallingKind::kWorkspace:
      reinterpret_cast<void (*)(std::int32_t*)>(found.address)(w);
      break;
    case CallingKind::kWorkspaceAndMode:
      reinterpret_cast<void (*)(std::int32_t*, std::int32_t*)>(found.address)(w, &mode);
      break;
  }
}

ProcedureEntry find_procedure_routine(std::string_view name) {
  return find_routine_address(upper(name.substr(0, std::min<std::size_t>(name.size(), 7)))).address;
}

void free_procedure_libraries(bool at_start) {
  if (at_start) {
    for (const RoutineRow& row : routine_table()) {
      if (row.keep_index != 0) free_modules_named(library_name(row));
    }
    return;
  }
  // free_modules_named blanks the entries it frees.
  while (!libraries().loaded[0].is_free()) {
    std::string file_name = libraries().loaded[0].file_name;
    free_modules_named(file_name);
  }
}

std::int32_t load_user_library(std::string_view name, ProcedureEntry& entry) {
  entry = nullptr;
  free_user_library();
  std::string base = routine_name(name.substr(0, std::min<std::size_t>(name.size(), 8)), 8);
  if (!is_plain_name(base)) return kUserNotFound;
  const std::string module_name = base + ".DLL";
  free_modules_named(module_name);
  std::optional<std::string> path = find_library(module_name);
  if (!path) return kUserNotFound;

  std::fenv_t saved;
  std::fegetenv(&saved);
  std::int32_t rc = 0;
  win::ModuleHandle handle = win::load_library(*path);
  if (handle < win::kFirstModuleHandle) {
    rc = handle == win::kLoadOutOfMemory ? kUserNoMemory : kUserLoadFailed;
  } else {
    libraries().user_library = handle;
    if (void* stub = win::get_proc_address(handle, "USSTUB")) {
      entry = reinterpret_cast<ProcedureEntry>(stub);
    } else {
      rc = kUserNoEntry;
      free_user_library();
    }
  }
  std::fesetenv(&saved);
  return rc;
}

void free_user_library() {
  win::ModuleHandle& handle = libraries().user_library;
  if (handle >= win::kFirstModuleHandle) win::free_library(handle);
  handle = 0;
}

namespace {

// VERDAT: characters 5-7, 1-4 and 10-11 of a build date "Mmm dd yyyy"
// ("25 Oct 93"), a leading blank made 0; blank without a date.
std::string build_date(const char* stamp) {
  if (!stamp || std::strlen(stamp) < 11) return std::string(9, ' ');
  std::string date = std::string(stamp + 4, 3) + std::string(stamp, 4) + std::string(stamp + 9, 2);
  if (date[0] == ' ') date[0] = '0';
  return date;
}

// One line of the table in a 40-character work line: NAME, the version
// text at column 15, the date at column 25.
void component_line(std::int32_t carriage, std::string_view name, std::int32_t version, std::string_view date) {
  std::string line(40, ' ');
  line.replace(0, std::min<std::size_t>(name.size(), 14), name.substr(0, 14));
  const std::string text = version_text(version);
  line.replace(14, std::min<std::size_t>(text.size(), 8), text.substr(0, 8));
  line.replace(24, std::min<std::size_t>(date.size(), 9), date.substr(0, 9));
  kernel::display_line(1, carriage, line, 33);
}

}  // namespace

void show_components(bool show_front_end, std::int32_t front_end_version, std::int32_t message_file_version) {
  kernel::page_check(1, 2);
  kernel::display_line(1, 2, "Component      Version     Date        ");
  std::int32_t carriage = 2;
  if (show_front_end) {
    component_line(2, "ZEVOMAIN.EXE", front_end_version, "");
    carriage = 1;
  }
  const kernel::SessionRecord& s = kernel::session();
  // The front end's record holds no build date.
  const std::int32_t caller = s.caller_version ? s.caller_version->current : 0;
  std::string module = s.caller_module;
  for (char& c : module) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  component_line(carriage, module, caller, "");
  component_line(1, "ZEVOKERN.DLL", CTL_VERSION.current, build_date(CTL_VERSION.built));
  component_line(1, "ZEVOBLOC.DLL", COM_VERSION.current, "");
  for (const kernel::LoadedLibrary& entry : s.libraries.loaded) {
    if (entry.is_free() || !entry.version) continue;
    const auto* record = static_cast<const zevo_engine_version*>(entry.version);
    component_line(1, entry.file_name, record->current, build_date(record->built));
  }
  component_line(1, "ZEVO.ERR", message_file_version, "");
}

}  // namespace zevo::session
