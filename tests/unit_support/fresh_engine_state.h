// Test support for every engine test program: each test starts from the
// engine as a freshly loaded process has it, whatever the tests before it
// left (blocks, files, the session record, the engine's own tables).
#pragma once

namespace zevo::testing {

// Puts the engine back in its load-time state: every writable block as the
// block library was loaded, every file closed and every handle free, the
// session record, the heap pools and the engine's tables empty, and the
// test hooks of the file layer and the error reporter removed. Each engine
// test program calls it before every test; a test that runs two engines'
// worth of work in a row may call it between them.
void start_from_fresh_engine();

}  // namespace zevo::testing
