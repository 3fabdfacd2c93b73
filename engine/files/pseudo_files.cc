// Pseudo files, whose bytes arrive from the front end in IPCT_DATA chunks
// (the data editor's case data), and pipes on a descriptor the caller holds.
// The binary reads of binary_records.cc take a pseudo file's bytes here.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/files/record_files.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

namespace zevo::files {
namespace {

// Serves binary data that the front end sends in chunks, and ties handles to stdio streams on
// existing descriptors. define_pseudo prepares a block with an empty chunk buffer; channel_read
// then drains it through chan_cur and chan_avail and has next_chunk refill it. Both definition
// routines move their block into the shared handle table as the last step, so a refused definition
// leaves the table as it was. The standard output listing is a pipe definition whose extra flags
// are set afterwards.
constexpr std::int32_t kChannelBytes = 2000;
constexpr std::int32_t kNoneYet = 3;

// Asks for the next chunk; false when the data has ended. An answer "none
// yet" is waited for (polling for interrupts): ending the data there would
// cut the file short while the front end is still sending it.
bool next_chunk(FileInfoBlock& block) {
  while (true) {
    std::int32_t type = IPCT_DATA;
    std::int32_t length = 0;
    std::int32_t extra = -1;
    std::int32_t result = IPCGET(&type, &length, block.chan_buf.data(), &extra);
    block.chan_cur = 0;
    if (result == 0) {
      // A length beyond the buffer counts as 2000 and a negative one as 0. A chunk of 0 bytes is
      // still a success, so channel_read simply asks again.
      block.chan_avail = std::clamp(length, 0, kChannelBytes);
      return true;
    }
    if (result != kNoneYet) {
      block.chan_avail = 0;
      return false;
    }
    ATNCHK(nullptr);  // the session's interrupt poll
  }
}

}  // namespace

// Counts whole items as fread does: with SIZE 8 and the data ending after 20 bytes it returns 2,
// though all 20 are consumed. A null DEST skips the bytes instead of copying them.
std::size_t channel_read(FileInfoBlock& block, void* dest, std::size_t size, std::size_t count) {
  if (size == 0) return 0;
  std::size_t wanted = size * count;
  if (wanted == 0) return 0;
  if (block.chan_fresh && block.chan_dir == 1) {
    std::int32_t type = IPCT_DATAREQ;
    std::int32_t flags = 0;
    std::int32_t length = 0;
    std::int32_t extra = -1;
    IPCPUT(&type, &flags, &length, nullptr, &extra);
    block.chan_fresh = false;
  }
  auto* out = static_cast<std::uint8_t*>(dest);
  std::size_t delivered = 0;
  while (delivered < wanted) {
    if (block.chan_avail > 0) {
      std::size_t take = std::min(static_cast<std::size_t>(block.chan_avail), wanted - delivered);
      if (out) std::memcpy(out + delivered, block.chan_buf.data() + block.chan_cur, take);
      block.chan_cur += take;
      block.chan_avail -= static_cast<std::int32_t>(take);
      delivered += take;
    }
    // Bytes still wanted here mean the buffer is drained, so the refill overwrites nothing unread.
    if (delivered < wanted && !next_chunk(block)) break;
  }
  return delivered / size;
}

// HANDLE goes in and out: 0 asks for the lowest free one, a number from 1 to kMaxHandle is taken
// as given, and every refusal sets it to 0.
std::int32_t define_pseudo(std::int32_t kind, std::int32_t open_mode, std::int32_t direction,
                           std::int32_t& handle) {
  FileLayerState& layer = file_layer();
  if (handle == 0) {
    handle = lowest_free_handle();
    if (handle == 0) return 1261;
  } else if (handle < 1 || handle > kMaxHandle) {
    handle = 0;
    return 1220;
  } else if (layer.handles[handle]) {
    // Taking a handle in use would lose the file defined on it.
    handle = 0;
    return 1221;
  }
  if (direction != 1 && direction != 2) {
    handle = 0;
    return 1262;
  }
  FileBlockPtr block = make_file_info_block();
  if (!block || !block->chan_buf.allocate(kChannelBytes)) {
    handle = 0;
    return 1263;
  }
  std::string name = "psudo" + std::to_string(handle);
  if (!set_path(*block, name)) {
    handle = 0;
    return 1257;
  }
  block->logical_name = name;
  block->kind = static_cast<std::int16_t>(kind);
  block->mode = kind == kCharacter ? kModeCharacter : 0;
  block->lrecl = kChannelBytes;
  block->open_mode = open_mode;
  block->state = kOpen;
  block->chan_dir = static_cast<std::int16_t>(direction);
  block->chan_fresh = direction == 1;
  block->chan_cur = 0;
  block->chan_avail = 0;
  layer.handles[handle] = std::move(block);
  return 0;
}

void reset_pseudo(std::int32_t handle) {
  if (handle < 1 || handle > kMaxHandle) fail(1266, "FPsuRe");
  FileInfoBlock* block = file_layer().handles[handle].get();
  if (!block) fail(1265, "FPsuRe");
  if (block->chan_dir != 0) IPCRST();
}

// Ignores the incoming value of HANDLE. On failure FD is left open and is still the caller's; on
// success the stream owns it, and closing the stream closes it.
std::int32_t define_pipe(int fd, std::int32_t kind, std::int32_t direction, std::int32_t& handle) {
  handle = lowest_free_handle();
  if (handle == 0) return 1223;
  FileBlockPtr block = make_file_info_block();
  if (!block) {
    handle = 0;
    return 1206;
  }
  std::string name = " pipe" + std::to_string(fd);
  if (!set_path(*block, name)) {
    handle = 0;
    return 1257;
  }
  if (kind == kBinary && !block->buffer.allocate(4096)) {
    handle = 0;
    return 1252;
  }
  // Opened after the other steps that can fail, so no error return has a stream to close.
  std::FILE* stream = fdopen(fd, direction == 1 ? "r" : "w");
  if (!stream) {
    handle = 0;
    if (errno != 0) fail_platform("fpipe", "", errno, nullptr);
    return 1209;
  }
  if (kind == kBinary) std::setvbuf(stream, nullptr, _IONBF, 0);
  block->stream = stream;
  block->pipe = true;
  // Cut to eight characters: descriptor 1234 gives " pipe123".
  block->logical_name = name.substr(0, 8);
  block->kind = static_cast<std::int16_t>(kind);
  block->mode = kind == kCharacter ? kModeCharacter : 0;
  block->lrecl = 1024;
  block->open_mode = direction;
  block->state = kOpen;
  file_layer().handles[handle] = std::move(block);
  return 0;
}

std::int32_t define_standard_output_listing() {
  const int fd = dup(STDOUT_FILENO);
  if (fd < 0) return -1;
  std::int32_t handle = 0;
  std::int32_t rc = 1209;
  // A fault leaves rc at 1209, so a throw and a plain error code share the cleanup below, which
  // closes the copied descriptor because no stream took it.
  try {
    rc = define_pipe(fd, kCharacter, kWrite, handle);
  } catch (const FileFault&) {
  }
  if (rc != 0 || handle == 0) {
    close(fd);
    return -1;
  }
  FileInfoBlock& block = *file_layer().handles[handle];
  block.asa = true;
  block.logical_name = "stdout";
  block.lost_output_ends_session = true;
  block.on_console = true;
  return handle;
}

}  // namespace zevo::files
