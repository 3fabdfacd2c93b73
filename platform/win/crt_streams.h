// Buffered streams of the run-time layer. Streams the engine opens go
// through here, so that shutdown and the emergency clean-up can close every
// one still open, as the run-time library's close-all does.
#pragma once

#include <cstdio>

namespace zevo::win {

std::FILE* crt_open(const char* name, const char* mode);
int crt_close(std::FILE* stream);
// Closes every stream opened through crt_open and still open (never the
// standard streams); returns how many were closed.
int crt_close_all();
int crt_open_count();

}  // namespace zevo::win
