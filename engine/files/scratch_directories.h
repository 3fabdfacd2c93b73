// The owner mark of a session's private scratch directory, and the removal
// of the private directories that sessions killed outright (SIGKILL, a power
// cut) left behind. The directory itself is made and removed by the handle
// layer (file_handles.cc).
#pragma once

#include <string>

namespace zevo::files {

// The file in a private directory that marks it as a session's: it holds
// the owner's process id, and the owner keeps a lock on it while it runs.
inline constexpr const char* kSessionMarkName = ".zevo-session";

// Marks DIRECTORY (just made, with its "/") as this session's and takes the
// mark's lock, which the system drops when the process ends however it
// ends. Returns the descriptor that holds the lock (closed when the
// directory goes), or -1 when the mark could not be made: the directory is
// then left alone by every later session, as any unmarked one is.
int mark_session_directory(const std::string& directory);

// Removes the private directories under BASE (with its "/") whose mark no
// live process holds: only directories named as sessions name theirs, owned
// by this user, holding a mark written by a session. A directory without a
// mark, or whose mark is locked, is never touched.
void remove_dead_session_directories(const std::string& base);

}  // namespace zevo::files
