// Virtual record files: scratch byte files holding variable-length pieces
// addressed by their 1-based byte position (the label store and the program
// and macro scratch files). Nothing in the file marks where pieces begin.
#include <unistd.h>

#include <cerrno>

#include "engine/files/record_files.h"

namespace zevo::files {
namespace {
// Upper bound on items per fwrite or fread call; larger transfers loop, so 70000 items go as 65528
// and then 4472.
constexpr std::size_t kChunkItems = 65528;
}

// Writes at the stream's current position without seeking, so an earlier point_piece or
// cut_virtual decides where the piece lands. A count or size of zero or less writes nothing but
// still returns a position and enters the writing state.
std::int32_t load_piece(std::int32_t handle, const void* data, std::int32_t count,
                        std::int32_t size) {
  FileInfoBlock& block = fisetup(handle, kVirtual);
  check_state(block, tables::kVirtualLoad, "FvLoad");
  // Taken before the writes move the stream; offset 0 is returned as position 1, the form
  // point_piece expects.
  long at = std::ftell(block.stream);
  if (at < 0) fail_platform("FvLoad", "", errno, &block);
  const auto* in = static_cast<const std::uint8_t*>(data);
  std::size_t left = static_cast<std::size_t>(std::max(count, 0));
  std::size_t item = static_cast<std::size_t>(std::max(size, 0));
  while (left > 0 && item > 0) {
    std::size_t chunk = std::min(left, kChunkItems);
    if (std::fwrite(in, item, chunk, block.stream) != chunk && std::ferror(block.stream))
      fail_platform("FvLoad", "", errno, &block);
    in += chunk * item;
    left -= chunk;
  }
  block.state = kWriting;
  block.trunc_pending = true;
  return static_cast<std::int32_t>(at + 1);
}

void point_piece(std::int32_t handle, std::int32_t pos) {
  FileInfoBlock& block = fisetup(handle, kVirtual);
  check_state(block, tables::kVirtualControl, "FvPnt");
  // A position below 1 never reaches fseek, so errno would be stale and EINVAL is reported
  // instead. Seeking past the end succeeds here; a later read_piece there fails with 1235.
  if (pos < 1 || std::fseek(block.stream, pos - 1, SEEK_SET) != 0)
    fail_platform("FvPnt", "", pos < 1 ? EINVAL : errno, &block);
  block.state = kPositioned;
}

// Continues from wherever the stream stands, so successive calls read adjacent bytes. The caller
// must know the piece's extent and supply count * size bytes of buffer.
void read_piece(std::int32_t handle, void* buf, std::int32_t count, std::int32_t size) {
  FileInfoBlock& block = fisetup(handle, kVirtual);
  check_state(block, tables::kVirtualRead, "FvRdxN");
  auto* out = static_cast<std::uint8_t*>(buf);
  std::size_t left = static_cast<std::size_t>(std::max(count, 0));
  std::size_t item = static_cast<std::size_t>(std::max(size, 0));
  while (left > 0 && item > 0) {
    std::size_t chunk = std::min(left, kChunkItems);
    if (std::fread(out, item, chunk, block.stream) != chunk) fail(1235, "FvRdxN", &block);
    out += chunk * item;
    left -= chunk;
  }
  block.state = kReading;
}

// Drops the byte at pos and everything after it: pos 101 keeps 100 bytes, and pos 1 empties the
// file.
std::int32_t cut_virtual(std::int32_t handle, std::int32_t pos) {
  FileInfoBlock& block = fisetup(handle, kVirtual);
  check_state(block, tables::kVirtualControl, "FvLSet");
  if (std::fseek(block.stream, 0, SEEK_END) != 0) fail_platform("FvLSet", "", errno, &block);
  long length = std::ftell(block.stream);
  if (length < 0) fail_platform("FvLSet", "", errno, &block);
  // A pos of length + 1 is allowed and cuts nothing; anything beyond is refused, so ftruncate
  // never extends the file.
  if (pos < 1 || pos - 1 > length) fail(1234, "FvLSet", &block);
  // Buffered bytes must go out before the descriptor is cut, or a later flush could write them
  // past the new end. The final seek makes the next load_piece append at the cut.
  if (std::fflush(block.stream) != 0 || ftruncate(fileno(block.stream), pos - 1) != 0 ||
      std::fseek(block.stream, 0, SEEK_END) != 0)
    fail_platform("FvLSet", "", errno, &block);
  block.rec_count = pos - 1;
  block.state = kWriting;
  block.trunc_pending = true;
  return pos - 1;
}

void flush_virtual(std::int32_t handle) {
  FileInfoBlock& block = fisetup(handle, kVirtual);
  check_state(block, tables::kVirtualControl, "FvFlsh");
  if (int code = commit_stream(block.stream)) fail_platform("FvFlsh", "", code, &block);
}

// Makes no state check and leaves block.state alone, which is why the stream position is put back
// after measuring. A block without an open stream counts as length 0.
std::int64_t virtual_length(std::int32_t handle) {
  FileInfoBlock& block = fisetup(handle, kVirtual);
  if (!block.stream) return 0;
  const long at = std::ftell(block.stream);
  if (at < 0 || std::fseek(block.stream, 0, SEEK_END) != 0) fail_platform("FvLen", "", errno, &block);
  const long length = std::ftell(block.stream);
  if (length < 0 || std::fseek(block.stream, at, SEEK_SET) != 0) fail_platform("FvLen", "", errno, &block);
  return length;
}

}  // namespace zevo::files
