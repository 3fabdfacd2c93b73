// SEAMS: what the command facility offers for routines of later subsystems,
// shared by the transformation compiler and the job loop: the note for a
// command whose handler is not built. Each does
// the least that lets a job run and is replaced by the real routine when
// that routine lands; none is the feature itself.
#pragma once

namespace zevo::command::seam {

// SEAM: a utility command (or a transformation command) whose handler is
// not built yet: a note on the listing, and the rest of the command skipped.
void utility_not_available();

}  // namespace zevo::command::seam
