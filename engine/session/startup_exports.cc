// Exported entry points of the start-up driver (zevo/session.h); the
// routines are in startup_driver.cc.
#include <cstddef>
#include <span>

#include "engine/kernel/message_file_layout.h"
#include "engine/session/startup_driver.h"
#include "zevo/session.h"

namespace kernel = zevo::kernel;
namespace session = zevo::session;

extern "C" {

// The session start runs whether or not the caller wants the label file number; a null OUT only
// drops that result. The workspace address is handed on as raw bytes.
ZEVO_API void MSSTRT(int32_t* w, int32_t* out) {
  const int32_t label_file = session::start_session(reinterpret_cast<std::byte*>(w));
  if (out) *out = label_file;
}

ZEVO_API void MSDFLT(void) { session::set_start_values(); }

ZEVO_API void MSDECP(int32_t* decimal) {
  if (decimal) *decimal = session::decimal_character();
}

ZEVO_API void MSFILS(void) { session::define_fixed_files(); }

ZEVO_API void MSINST(const uint8_t* record) {
  if (!record) return;
  // The caller passes no length, so the span's size comes from kHeaderWords at four bytes a word.
  // The record must have at least that many readable bytes.
  session::apply_installation_record(
      std::span(record, 4 * static_cast<std::size_t>(kernel::message_file::kHeaderWords)));
}

ZEVO_API void MSIACT(void) { session::set_interactive_switches(); }

ZEVO_API void QCINIT(void) { session::start_plot_symbols(); }

}  // extern "C"
