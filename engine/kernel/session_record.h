// The session record: what WINBASEM keeps for the one session an engine
// instance runs at a time (the front end's callbacks and version, its module,
// the start-option values, the loaded procedure libraries and the state of
// the kernel's own routines). Session entry fills it; it sits in the kernel
// because every layer reads it. Every field is set afresh at each entry to
// WINBASEM. The workspace block and the allocator's index are the memory
// layer's (engine/memory/workspace_state.h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include <string_view>

#include "engine/kernel/pass_plan.h"
#include "platform/win/format_text.h"
#include "platform/win/modules.h"
#include "zevo/session.h"

namespace zevo::kernel {

struct Callbacks {
  zevo_cbkget get = nullptr;
  zevo_cbkput put = nullptr;
  zevo_cbkrst reset = nullptr;
  zevo_cbkset setting = nullptr;
  zevo_cbkfls flush = nullptr;
  zevo_cbkyld yield = nullptr;
};

// The workspace size asked for when no start option gives one.
inline constexpr std::int32_t kDefaultWorkspaceBytes = 262144;

// Values of the start options; texts are absent until an option gives one.
struct StartOptionValues {
  std::optional<std::string> command_file;    // c
  std::optional<std::string> journal_file;    // j
  std::optional<std::string> temp_directory;  // t
  std::optional<std::string> variable_sets;   // v
  bool append_journal = false;                // a
  bool journal_on = true;                     // j
  bool attached = true;                       // w
  bool listing_to_standard_output = false;    // l
  std::int32_t workspace_bytes = kDefaultWorkspaceBytes;
};

// The one message GETTXS keeps, so that a message asked for again is not
// read from the file again.
struct MessageCache {
  static constexpr std::int32_t kCharacters = 256;
  std::int32_t number = -1;  // -1: none
  std::int32_t length = 0;
  char text[kCharacters] = {};
};

// The job clock's two stamps, milliseconds of the day, taken by TIMSET.
struct JobClock {
  std::int32_t first = 0;
  std::int32_t second = 0;
};

inline constexpr std::size_t kLoadedLibraries = 4;

// An entry of the loaded-library table; an empty file name marks it free.
struct LoadedLibrary {
  std::string file_name;           // upper case, "ZEVOWFRE.DLL"
  win::ModuleHandle handle = 0;
  const void* version = nullptr;   // the library's version record, if it has one
  bool is_free() const { return file_name.empty(); }
};

// What the session holds of procedure libraries (the loader is in
// engine/session/procedure_libraries.cc). Entry 1 (index 0) is the
// library used most recently at keep index 1; entries further down are
// older, and free entries come last.
struct ProcedureLibraryState {
  std::array<LoadedLibrary, kLoadedLibraries> loaded;
  win::ModuleHandle user_library = 0;  // 0: none
};

// What the error reporter (error_report.cc) asks of the session above it.
// Session entry sets these when a session starts; until then each is empty
// and skipped, as no front end is attached and no journal is open.
struct ReporterServices {
  void (*journal_line)(std::string_view text) = nullptr;  // a line of the command journal
  void (*command_failed)() = nullptr;                      // an attached front end is told
  // The working file is gone: progress displays reset, file and
  // dictionaries void in an attached front end.
  void (*working_file_gone)() = nullptr;
  void (*catastrophic)(std::string_view text) = nullptr;  // the front end's last notice
  void (*close_variable_sets)() = nullptr;                 // at the end of the job
  // The job ends: files still being written under a user's name go, and
  // the listing says so before its end-of-job lines.
  void (*give_up_files_being_written)() = nullptr;
};

// The active file that a new data definition or GET of an attached session
// set aside: its restore point, returned to when the command fails.
struct SetAsideFile {
  bool held = false;
  bool changes = false;  // transformations or dictionary changes since the point
  std::int32_t dictionary = 0, cases = 0, variables = 0;
  std::int32_t splits = 0, split[8] = {}, weight = 0, filter = 0;
  std::string active_file_name;  // the set-aside file's name, shown again on return
};

struct SessionRecord {
  Callbacks callbacks;
  const zevo_version_record* caller_version = nullptr;
  std::string caller_module;
  win::ModuleHandle caller_handle = 0;
  std::int16_t interrupt_armed = 0;
  StartOptionValues options;
  PassPlan pass_plan;            // the data pass's plan while a pass is open
  MessageCache message_cache;
  JobClock clock;
  ProcedureLibraryState libraries;
  std::uintptr_t stack_mark = 0;  // lowest stack address seen
  bool finishing = false;         // FINISH is ending the job
  bool reading_messages = false;  // ERROR is reading the message-text file
  ReporterServices reporter;
  SetAsideFile set_aside;
  // The active file's full name as GET FILE or SAVE OUTFILE left it; empty
  // for a file made in the session. A new working file clears it.
  std::string active_file_name;
  // The pending-input stack of the command reader: its records in the
  // layout of the macro reader's record file, addressed by 1-based byte
  // positions, held in memory so that a push or pop costs no system call.
  std::vector<char> pending_input;
  // Test hook of the error reporter; it outlives sessions.
  std::function<void(std::int32_t, std::int32_t, std::int32_t)> error_hook;
  // Test hook: false sends every case of the time-series pass the per-case
  // way, so that a test can compare the two roads; it outlives sessions.
  bool series_batches = true;
};

// The one session record, made on first use. In line: the data pass asks
// for its plan at every case.
inline SessionRecord& session() {
  static SessionRecord record;
  return record;
}

// Text ID of the front end's string resources, loaded into a buffer of
// BUFFER_CHARS characters and formatted with ARGS; FALLBACK when the text
// cannot be loaded or does not fit the arguments.
std::string caller_text(int id, std::size_t buffer_chars,
                        std::span<const win::FormatArgument> args, std::string_view fallback);

}  // namespace zevo::kernel
