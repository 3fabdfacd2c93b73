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
  };
}

}  // namespace zevo::frontend
