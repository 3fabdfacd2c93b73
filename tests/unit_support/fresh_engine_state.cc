// A test-event listener that each engine test program installs at load, so
// that every test, in any order or alone, starts from start_from_fresh_engine().
// ctest runs each test in a process of its own; a whole program run (and
// --gtest_shuffle) must see the same starting state.
#include "engine/memory/workspace_state.h"
#include "tests/unit_support/fresh_engine_state.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "engine/blocks/block_library.h"
#include "engine/dictionary/name_index.h"
#include "engine/dictionary/variable_sets.h"
#include "engine/files/file_handles.h"
#include "engine/kernel/listing_display.h"
#include "engine/kernel/session_record.h"
#include "engine/memory/pooled_heap.h"
#include "engine/memory/workspace_block.h"
#include "engine/session/startup_seams.h"

namespace zevo::testing {

void start_from_fresh_engine() {
  // Files first: closing one may still report through the blocks it names.
  try {
    files::close_all_files();
  } catch (...) {
  }
  files::fail_file_memory_after(-1);
  files::file_layer() = files::FileLayerState{};
  files::file_layer().sysmis = -DBL_MAX;

  kernel::SessionRecord& session = kernel::session();
  memory::release_workspace_block(memory::workspace_state().block);
  session = kernel::SessionRecord{};
  memory::workspace_state() = memory::WorkspaceState{};
  try {
    memory::close_all_heap_pools();
  } catch (...) {
  }

  dict::name_index_state() = dict::NameIndexState{};
  dict::variable_set_state() = dict::VariableSetState{};
  kernel::console_capture() = kernel::ConsoleCapture{};
  session::seam::pending_start_state() = session::seam::PendingStartState{};

  blocks::restore_load_images();
}

namespace {

class FreshEngineBeforeEachTest : public ::testing::EmptyTestEventListener {
  // Runs before the test's fixture is made, so its constructor and SetUp
  // build on the fresh state.
  void OnTestStart(const ::testing::TestInfo&) override { start_from_fresh_engine(); }
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEngineBeforeEachTest);
  return true;
}();

}  // namespace
}  // namespace zevo::testing
