// Exported entry points of the start options (zevo/session.h); the parser
// is in start_options.cc.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "engine/kernel/session_record.h"
#include "engine/session/start_options.h"
#include "zevo/session.h"

namespace kernel = zevo::kernel;
namespace session = zevo::session;

namespace {

// Copies VALUE into the blank-filled field TEXT; 1 when there is none.
std::int32_t copy_option(const std::optional<std::string>& value, char* text, int32_t size) {
  if (!value) return 1;
  // A negative size counts as zero; converted straight to size_t it would give memset a huge
  // length. A value longer than the field is cut and a shorter one is followed by blanks, with no
  // terminating zero in either case.
  const auto n = static_cast<std::size_t>(std::max(size, 0));
  std::memset(text, ' ', n);
  std::memcpy(text, value->data(), std::min(n, value->size()));
  return 0;
}

}  // namespace

extern "C" {

// Null or empty text returns before PASS is read, so PASS must point to a value only when there is
// text to parse.
ZEVO_API void MSOPTS(const char* options, int32_t options_size, const int32_t* pass) {
  if (!options || options_size <= 0) return;
  session::apply_start_options(std::string_view(options, static_cast<std::size_t>(options_size)),
                              *pass);
}

ZEVO_API int32_t MSOPTC(char* text, int32_t text_size) {
  return copy_option(kernel::session().options.command_file, text, text_size);
}

ZEVO_API int32_t MSOPTV(char* text, int32_t text_size) {
  return copy_option(kernel::session().options.variable_sets, text, text_size);
}

ZEVO_API int32_t MSOPTT(char* text, int32_t text_size) {
  return copy_option(kernel::session().options.temp_directory, text, text_size);
}

// GIVEN is the reverse of copy_option's result: 1 when a file was named, 0 when not, and then TEXT
// stays as the caller had it. Both flags are written either way.
ZEVO_API void MSOPTJ(int32_t* given, uint8_t* jflag, uint8_t* aflag, char* text,
                     int32_t text_size) {
  const kernel::StartOptionValues& options = kernel::session().options;
  *given = copy_option(options.journal_file, text, text_size) == 0 ? 1 : 0;
  *jflag = options.journal_on ? 1 : 0;
  *aflag = options.append_journal ? 1 : 0;
}

}  // extern "C"
