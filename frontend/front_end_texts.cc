// Wording of the front end's texts. Each format takes exactly the arguments
// the engine passes for that number, in that order.
#include "frontend/front_end_texts.h"

namespace zevo::frontend {

win::StringTable front_end_texts() {
  return {
      // The first size not tried, in bytes.
      {100, "Insufficient memory to execute: no workspace could be had (gave up at %d bytes)."},
      // Bytes requested, bytes obtained.
      {101, "Running with reduced workspace: %d bytes requested, %d bytes obtained."},
      {102, "Possible memory trashing: the guard words before the workspace were overwritten."},
      {103, "Possible memory trashing: the guard words after the workspace were overwritten."},
      // Requiring module and its version, version it needs, required module and
      // its version, required module again.
      {104, "Central system version skew: %s %s needs version %s of %s, which is at %s. "
            "Install a matching %s."},
      // Starts the note on an invalid start option; the option follows it.
      {200, "Invalid start option:  "},
      // Starts the line after a procedure library fails to load; the
      // library's file name follows it.
      {300, "Unable to load the procedure library "},
      // Library, its version, the version the procedure needs.
      {301, "Bad version for %s: the library is at version %s; the procedure needs %s."},
      // Library, the oldest engine version it works with, the engine's version.
      {302, "Bad version for %s: the library needs an engine of version %s or later; "
            "this engine is at %s."},
      // Library.
      {303, "Bad version for %s: the library has no version record."},
  };
}

}  // namespace zevo::frontend
