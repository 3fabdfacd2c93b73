// The table of open run-time streams.
#include "platform/win/crt_streams.h"

#include <algorithm>
#include <vector>

namespace zevo::win {
namespace {

// Keeps one process-wide list of the streams crt_open has opened, which crt_close and
// crt_close_all consult and shorten.
std::vector<std::FILE*>& open_streams() {
  static std::vector<std::FILE*> instance;
  return instance;
}

}  // namespace

std::FILE* crt_open(const char* name, const char* mode) {
  std::FILE* stream = std::fopen(name, mode);
  if (stream) open_streams().push_back(stream);
  return stream;
}

int crt_close(std::FILE* stream) {
  auto& streams = open_streams();
  auto it = std::find(streams.begin(), streams.end(), stream);
  // A stream that is not listed never reaches fclose.
  if (it == streams.end()) return EOF;
  streams.erase(it);
  return std::fclose(stream);
}

int crt_close_all() {
  std::vector<std::FILE*> streams;
  // The swap leaves the shared list empty before closing starts, while the local copy still holds
  // the count to return.
  streams.swap(open_streams());
  for (std::FILE* stream : streams) std::fclose(stream);
  return static_cast<int>(streams.size());
}

int crt_open_count() { return static_cast<int>(open_streams().size()); }

}  // namespace zevo::win
