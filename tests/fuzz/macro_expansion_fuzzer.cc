// The libFuzzer target of macro expansion: each input runs as one console
// session (console_session.h) after a prelude that defines macros of every
// parameter kind (no parameters, !TOKENS, !CHAREND, !ENCLOSE, !CMDEND,
// keywords with a default and !NOEXPAND) whose bodies use loops, rescans
// and functions, so that the input's text calls them. MNEST and MITERATE
// are capped to keep a run short. scripts/fuzz_macros builds and runs it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/fuzz/console_session.h"

namespace {

// Every line ends with the terminator, so that the prelude reads the same
// in an attached session as in a batch job.
constexpr std::string_view kPrelude =
    "SET MNEST 8.\n"
    "SET MITERATE 40.\n"
    "DATA LIST FREE / X Y.\n"
    "BEGIN DATA.\n"
    "1 2\n"
    "END DATA.\n"
    "DEFINE !p0 () COMPUTE Z = X + 1. !ENDDEFINE.\n"
    "DEFINE !tk (!POSITIONAL !TOKENS(2)) !1 !HEAD(!1) !ENDDEFINE.\n"
    "DEFINE !ch (!POSITIONAL !CHAREND('/')) !TAIL(!1) !ENDDEFINE.\n"
    "DEFINE !en (!POSITIONAL !ENCLOSE('(',')') / !POSITIONAL !TOKENS(1)) !EVAL(!1) !2 !ENDDEFINE.\n"
    "DEFINE !cm (!POSITIONAL !CMDEND) !DO !v !IN (!1) !QUOTE(!v) !DOEND !ENDDEFINE.\n"
    "DEFINE !kw (a = !DEFAULT(!p0) !TOKENS(1) / b = !NOEXPAND !TOKENS(1)) !a !UNQUOTE(!b) !ENDDEFINE.\n"
    "DEFINE !lp (!POSITIONAL !TOKENS(1)) !LET !x = 0\n"
    "!DO !i = 1 !TO !1 !LET !x = !CONCAT(!x, !i) !DOEND\n"
    "!IF (!LENGTH(!x) > 5) !THEN !SUBSTRING(!x, 2, 3) !ELSE !x !IFEND !ENDDEFINE.\n"
    "DEFINE !rc () !rc !ENDDEFINE.\n";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  zevo::fuzz::prepare_harness();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte keeps its meaning (mode and workspace); the prelude
  // comes before the rest.
  std::vector<std::uint8_t> input;
  input.reserve(size + kPrelude.size() + 1);
  input.push_back(size > 0 ? data[0] : 1);
  input.insert(input.end(), kPrelude.begin(), kPrelude.end());
  if (size > 1) input.insert(input.end(), data + 1, data + size);
  zevo::fuzz::run_console_session(input, false);
  return 0;
}
