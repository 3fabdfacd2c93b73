// The libFuzzer targets of the data editor's readers: one program a reader,
// this file built once for each with ZEVO_EDITOR_READER naming the harness
// function of tests/fuzz/editor_inputs.h. Built by the fuzz preset; run by
// scripts/fuzz_editor.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/editor_inputs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zevo::fuzz::editor::prepare();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zevo::fuzz::editor::ZEVO_EDITOR_READER(data, size);
  return 0;
}
