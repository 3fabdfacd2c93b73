// The engine's entry for the front end. WINBASEM keeps the callbacks, checks
// versions, obtains the workspace, runs the start-up driver and the job loop,
// and shuts down in a fixed order; MSEXIT and ABTERM leave for the shutdown
// from any depth; WINBASEKILL is the front end's emergency clean-up.
#include <pthread.h>

#include <algorithm>
#include <cstdint>
#include <exception>

#include "engine/memory/workspace_state.h"
#include "zevo/system_files.h"
#include "engine/blocks/block_library.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/files/file_handles.h"
#include "engine/session/front_end_notices.h"
#include "engine/session/job_loop.h"
#include "engine/kernel/message_payloads.h"
#include "engine/memory/pooled_heap.h"
#include "engine/session/procedure_libraries.h"
#include "engine/session/recovery_frames.h"
#include "engine/kernel/session_record.h"
#include "engine/session/start_options.h"
#include "engine/session/startup_driver.h"
#include "engine/session/startup_seams.h"
#include "engine/kernel/text_utilities.h"
#include "engine/session/version_check.h"
#include "engine/memory/workspace_memory.h"
#include "platform/win/crt_streams.h"
#include "zevo/frontend_link.h"
#include "zevo/parsing.h"
#include "zevo/session.h"

extern "C" {
const zevo_engine_version CTL_VERSION = {60002, 60002, 105, __DATE__ " " __TIME__};
}

namespace zevo::session {

using kernel::dictionary_number;
using kernel::one_blank;
using kernel::setting;
using kernel::fatal;
using kernel::send_text;
using kernel::notify;
namespace {

constexpr std::string_view kMemoryTrashed = "Possible memory trashing.";

// The error reporter's calls up into the session (kernel::ReporterServices).
const kernel::ReporterServices kReporterServices = {
    .journal_line =
        [](std::string_view text) {
          std::uint8_t unmarked = 0;
          SSJWRT(text.data(), static_cast<std::int32_t>(std::min<std::size_t>(text.size(), 255)), &unmarked);
        },
    .command_failed = [] { notify(IPCT_FAILED, {}); },
    .working_file_gone =
        [] {
          reset_progress_displays();
          notify(IPCT_NEWFILE, one_blank());
          for (std::int32_t dictionary = 1; dictionary <= 3; ++dictionary) {
            notify(IPCT_DICVOID, dictionary_number(dictionary));
          }
        },
    .catastrophic = [](std::string_view text) { notify(IPCT_FATAL, fatal(text)); },
    .close_variable_sets = [] { VSSDEL(); },
    .give_up_files_being_written = [] { files::abandon_files_being_written(); },
};

// Marks the current stack position as the lowest seen, so that the stack
// used since the session began can be reported later.
[[gnu::noinline]] void mark_stack() {
  volatile char here = 0;
  kernel::session().stack_mark = reinterpret_cast<std::uintptr_t>(&here);
}

// The highest address of the thread's stack, where it began; 0 unknown.
std::uintptr_t stack_bottom() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  std::size_t size = 0;
  const int rc = pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  return rc == 0 ? reinterpret_cast<std::uintptr_t>(low) + size : 0;
}

// Runs one shutdown step; a recovery frame raised inside shutdown must not
// leave WINBASEM, so it ends that step only.
template <typename Step>
void shutdown_step(Step step) {
  try {
    step();
  } catch (const EndOfSession&) {
  } catch (const NextCommand&) {
  } catch (const std::exception&) {
  }
}

bool obtain_workspace(kernel::SessionRecord& s) {
  std::int32_t requested = s.options.workspace_bytes;
  memory::WorkspaceGrant grant = memory::obtain_workspace_block(memory::workspace_state().block, requested);
  if (!grant.obtained) {
    const win::FormatArgument args[] = {grant.last_size};
    send_text(IPCT_SYSERR, kernel::caller_text(100, 256, args, "Insufficient memory to execute."));
    return false;
  }
  if (grant.usable < requested) {
    const win::FormatArgument args[] = {requested, grant.usable};
    send_text(IPCT_NOTE, kernel::caller_text(101, 256, args, "Running with reduced workspace."));
  }
  return true;
}

// The job loop: the next-command frame returns here with status -1.
void run_job_loop() {
  std::int32_t status = 0;
  std::uint8_t procedure_flag = 0;
  for (;;) {
    try {
      do {
        run_task(status, reinterpret_cast<std::int32_t*>(memory::workspace_state().block.area()), procedure_flag);
      } while (status != 0);
      return;
    } catch (const NextCommand&) {
      status = -1;
    }
  }
}

void shut_down() {
  shutdown_step([] { VSSDEL(); });
  shutdown_step([] { VSSFRE(); });
  shutdown_step([] { files::close_all_files(); });
  win::crt_close_all();
  shutdown_step([] { free_user_library(); });
  shutdown_step([] { free_procedure_libraries(false); });
  memory::GuardCheck guards = memory::check_guard_words(memory::workspace_state().block);
  if (!guards.leading_intact) send_text(IPCT_NOTE, kernel::caller_text(102, 256, {}, kMemoryTrashed));
  if (!guards.trailing_intact) send_text(IPCT_NOTE, kernel::caller_text(103, 256, {}, kMemoryTrashed));
  memory::release_workspace_block(memory::workspace_state().block);
}

std::int32_t run_session(const char* options, const zevo_version_record* caller,
                         const char* module, const kernel::Callbacks& callbacks) {
  // A session starts from the blocks as loaded, whatever an earlier session
  // of this process left in them.
  blocks::restore_load_images();
  kernel::SessionRecord& s = kernel::session();
  auto error_hook = std::move(s.error_hook);
  const bool series_batches = s.series_batches;
  s = kernel::SessionRecord{};
  memory::workspace_state() = memory::WorkspaceState{};
  s.error_hook = std::move(error_hook);
  s.series_batches = series_batches;
  s.callbacks = callbacks;
  s.reporter = kReporterServices;
  CMNSYS.ATTACH.store_word(1);
  // A missing version record reads as version 0, which every check refuses.
  static constexpr zevo_version_record kNoVersion = {0, 0};
  s.caller_version = caller ? caller : &kNoVersion;
  CMNSYS.CALLER = s.caller_version->current;
  CMNSYS.ENGVER = CTL_VERSION.current;
  s.caller_module = module ? module : "";
  s.caller_handle = win::get_module_handle(s.caller_module);

  mark_stack();
  seam::install_floating_point_handler();
  kernel::set_character_max();

  const zevo_version_record engine = {CTL_VERSION.current, CTL_VERSION.oldest};
  bool compatible =
      check_versions(engine, *s.caller_version, s.caller_version->oldest, "ZEVOKERN.DLL",
                     s.caller_module) &&
      check_versions(COM_VERSION, engine, kBlockLibraryVersionRequired, "ZEVOBLOC.DLL",
                     "ZEVOKERN.DLL");
  if (compatible) {
    try {
      if (options) {
        apply_start_options(options, 0);
        CMNSYS.ATTACH.set(s.options.attached);
      }
      if (obtain_workspace(s)) {
        // The end-of-session frame: MSEXIT, ABTERM, a stop request or any
        // escaping failure goes straight to the shutdown.
        try {
          const memory::WorkspaceBlock& block = memory::workspace_state().block;
          memory::init_workspace(memory::Workspace(block.area()), block.cells);
          start_session(block.area());
          free_procedure_libraries(true);
          if (options) apply_start_options(options, 1);
          run_job_loop();
        } catch (const EndOfSession&) {
        } catch (const NextCommand&) {
        } catch (const std::exception&) {
        }
        shut_down();
      }
    } catch (const EndOfSession&) {
      // Raised before the workspace was held: nothing of it to shut down.
    }
    s.options.command_file.reset();
    s.options.journal_file.reset();
    s.options.temp_directory.reset();
    shutdown_step([] { memory::close_all_heap_pools(); });
  }
  std::int32_t end_type = IPCT_END;
  std::int32_t result = IPCMSG(&end_type, "");
  // The front end's callbacks are valid only for the session it runs.
  s.callbacks = kernel::Callbacks{};
  return result;
}

}  // namespace
}  // namespace zevo::session

using namespace zevo::session;

extern "C" {

ZEVO_API int32_t WINBASEM(const char* options, const zevo_version_record* caller,
                          const char* module, int32_t* /*reserved1*/, int32_t* /*reserved2*/,
                          zevo_cbkget get, zevo_cbkput put, zevo_cbkrst reset,
                          zevo_cbkset setting, zevo_cbkfls flush, zevo_cbkyld yield) {
  return run_session(options, caller, module, zevo::kernel::Callbacks{get, put, reset, setting, flush, yield});
}

ZEVO_API void MSEXIT(int32_t* /*ignored*/) { throw EndOfSession{EndOfSession::Reason::kExit}; }

ZEVO_API void ABTERM(int32_t* /*ignored*/) { throw EndOfSession{EndOfSession::Reason::kAbnormal}; }

ZEVO_API void WINBASEKILL(void) {
  free_user_library();
  free_procedure_libraries(false);
  zevo::win::crt_close_all();
  zevo::memory::release_workspace_block(zevo::memory::workspace_state().block);
}

}  // extern "C"

extern "C" ZEVO_API int32_t STKUSE(void) {
  const std::uintptr_t bottom = zevo::session::stack_bottom();
  const std::uintptr_t mark = zevo::kernel::session().stack_mark;
  if (bottom == 0 || mark == 0 || mark > bottom) return 0;
  return static_cast<int32_t>(std::min<std::uintptr_t>(bottom - mark, INT32_MAX));
}
