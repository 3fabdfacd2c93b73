// Exported entry points of the start-up driver (zevo/session.h); the
// routines are in startup_driver.cc.
#include <cstddef>
#include <span>

#include "engine/kernel/message_file_layout.h"
#include "engine/kernel/startup_driver.h"
#include "zevo/session.h"

namespace kernel = zevo::kernel;

extern "C" {

ZEVO_API void MSSTRT(int32_t* w, int32_t* out) {
  const int32_t label_file = kernel::start_session(reinterpret_cast<std::byte*>(w));
  if (out) *out = label_file;
}

ZEVO_API void MSDFLT(void) { kernel::set_start_values(); }

ZEVO_API void MSDECP(int32_t* decimal) {
  if (decimal) *decimal = kernel::decimal_character();
}

ZEVO_API void MSFILS(void) { kernel::define_fixed_files(); }

ZEVO_API void MSINST(const uint8_t* record) {
  if (!record) return;
  kernel::apply_installation_record(
      std::span(record, 4 * static_cast<std::size_t>(kernel::message_file::kHeaderWords)));
}

ZEVO_API void MSIACT(void) { kernel::set_interactive_switches(); }

ZEVO_API void QCINIT(void) { kernel::start_plot_symbols(); }

}  // extern "C"
