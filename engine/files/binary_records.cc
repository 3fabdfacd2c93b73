// Binary files (kind 2): the block buffer over an unbuffered stream, raw
// record reads and writes, and the compressed case stream (codes in
// compressed_cases.h). Case I/O is the engine's hot path: whole groups move
// straight between the block buffer and the control block when they fit.
#include "engine/files/binary_records.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/files/compressed_cases.h"

namespace zevo::files {

using namespace compression;

// ---------------------------------------------------------------------------
// The block buffer.

// A pass over a file of cases moves it through this buffer: large enough
// that a pass costs memory bandwidth rather than system calls, small enough
// that a seek's refill (a whole block) stays cheap.
constexpr std::size_t kBlockBuffer = 128 * 1024;
// Where memory is too short for that, the file still works through a
// buffer of one disk block: slower, but no file is refused for want of it.
constexpr std::size_t kSmallBlockBuffer = 4096;

// An existing buffer is kept as it is. Otherwise 128 KB is rounded up to a whole number of the
// file's own disk blocks, a block counting for at most 16384 bytes: a block size of 4096 leaves
// 131072, one of 12288 gives 11 blocks, 135168 bytes. False means that even the small buffer could
// not be had.
bool make_block_buffer(FileInfoBlock& block) {
  if (!block.buffer.empty()) return true;
  std::size_t size = kBlockBuffer;
  struct stat info;
  if (block.stream && fstat(fileno(block.stream), &info) == 0 && info.st_blksize > 0) {
    std::size_t cluster = std::min<std::size_t>(static_cast<std::size_t>(info.st_blksize), 16384);
    size = (kBlockBuffer + cluster - 1) / cluster * cluster;
  }
  return block.buffer.allocate(size) || block.buffer.allocate(kSmallBlockBuffer);
}

namespace {

int write_raw(std::FILE* stream, const void* data, std::size_t n) {
  if (n == 0) return 0;
  // A short write with errno still 0 becomes EIO, because callers take a code of 0 as success.
  if (std::fwrite(data, 1, n, stream) != n) return errno == 0 ? EIO : errno;
  return 0;
}

// Writes the pending bytes (state Writing) without committing.
int write_pending_bytes(FileInfoBlock& block) {
  // While writing, buf_cur counts the bytes waiting in the buffer, and buf_pos is the file offset
  // of the buffer's first byte. Their sum is the logical position, and it stays the same when the
  // bytes go out.
  if (block.state != kWriting || block.buf_cur == 0) return 0;
  int code = write_raw(block.stream, block.buffer.data(), block.buf_cur);
  block.buf_pos += static_cast<std::int64_t>(block.buf_cur);
  block.buf_cur = block.buf_end = 0;
  return code;
}

// Moves up to BYTES bytes to DEST (null: skips); the bytes delivered.
std::size_t block_read(FileInfoBlock& block, void* dest, std::size_t bytes, int& error) {
  auto* out = static_cast<std::uint8_t*>(dest);
  std::size_t done = 0;
  // Each turn either refills an empty buffer or copies what it holds, so a request may span
  // several blocks. Fewer bytes than asked with ERROR still 0 means the end of the file.
  while (done < bytes) {
    std::size_t avail = block.buf_end - block.buf_cur;
    if (avail == 0) {
      // The offset moves past the used-up block before the refill, which keeps buf_pos + buf_cur
      // equal to the place of the next byte.
      block.buf_pos += static_cast<std::int64_t>(block.buf_end);
      block.buf_cur = block.buf_end = 0;
      std::size_t got = std::fread(block.buffer.data(), 1, block.buffer.size(), block.stream);
      if (got == 0) {
        if (std::ferror(block.stream)) error = errno == 0 ? EIO : errno;
        break;
      }
      block.buf_end = got;
      continue;
    }
    std::size_t take = std::min(avail, bytes - done);
    // A skip still pulls the bytes through the buffer; only the copy is left out.
    if (out) std::memcpy(out + done, block.buffer.data() + block.buf_cur, take);
    block.buf_cur += take;
    done += take;
  }
  return done;
}


}  // namespace

// Pseudo files have no stream and take their bytes from the channel. A block without a buffer
// delivers 0 bytes, which the readers treat as the end of the data.
std::size_t source_read(FileInfoBlock& block, void* dest, std::size_t bytes, int& error) {
  if (block.is_pseudo()) return channel_read(block, dest, 1, bytes);
  if (block.buffer.empty()) return 0;
  return block_read(block, dest, bytes, error);
}

namespace {

void reverse8(std::uint8_t* p) {
  for (int i = 0; i < 4; ++i) std::swap(p[i], p[7 - i]);
}

// The type of the next item (1 numeric, 2 string, 0 no map); advances.
std::uint8_t next_type(FileInfoBlock& block) {
  // The map is a ring closed by a 0 entry. With entries 1, 2, 0 the calls give 1, 2, 1, 2 and so
  // on, one entry for each item, so a reader must call this once for every item it passes, even
  // one whose type it does not need.
  if (!block.type_map_on || block.type_map.empty()) return 0;
  std::uint8_t type = block.type_map.data()[block.type_map_cur];
  ++block.type_map_cur;
  if (block.type_map_cur >= block.type_map.size() || block.type_map.data()[block.type_map_cur] == 0)
    block.type_map_cur = 0;
  return type;
}

}  // namespace

// A full buffer is written only when more bytes arrive, so up to a whole buffer stays pending on
// return. With 2 bytes of room and 8 to write, 2 are copied, the block goes out, and the other 6
// start the next block.
int block_write(FileInfoBlock& block, const void* src, std::size_t bytes) {
  const auto* in = static_cast<const std::uint8_t*>(src);
  std::size_t size = block.buffer.size();
  while (bytes > 0) {
    if (block.buf_cur == size) {
      int code = write_raw(block.stream, block.buffer.data(), size);
      // The position moves on and the buffer empties even when the write failed, so a failed block
      // is not tried again.
      block.buf_pos += static_cast<std::int64_t>(size);
      block.buf_cur = 0;
      if (code) return code;
    }
    std::size_t take = std::min(size - block.buf_cur, bytes);
    std::memcpy(block.buffer.data() + block.buf_cur, in, take);
    block.buf_cur += take;
    in += take;
    bytes -= take;
  }
  return 0;
}

// The order matters: the pending bytes go out first, so that buf_pos is the end of the new
// contents, then the old tail is cut there, and the commit comes last so that it covers both.
int block_write_out(FileInfoBlock& block) {
  if (block.state != kWriting) return 0;
  if (int code = write_pending_bytes(block)) return code;
  // The stream's error flag also brings up a failure of an earlier write, even if nothing is
  // pending now.
  if (std::ferror(block.stream)) return EIO;
  // Completes the rewrite begun by block_truncate. If 600 new bytes replaced a file of 1000, the
  // last 400 old bytes would still follow them without this cut. The flush must precede ftruncate,
  // which works on the descriptor beneath the stream.
  if (block.cut_pending) {
    if (std::fflush(block.stream) != 0 || ftruncate(fileno(block.stream), static_cast<off_t>(block.buf_pos)) != 0)
      return errno == 0 ? EIO : errno;
    block.cut_pending = false;
  }
  return commit_stream(block.stream);
}

int block_truncate(FileInfoBlock& block) {
  // A scratch file rewritten from its start leaves a failed write behind.
  drop_failed_scratch_bytes(block);
  // Bytes still pending are dropped, not written: they belong to the contents being replaced.
  block.buf_cur = block.buf_end = 0;
  block.buf_pos = 0;
  // The file keeps its old bytes until the new ones are out, and is cut
  // then (block_write_out): a work file is rewritten by every pass that
  // changes the cases, and writing over pages the system holds already
  // costs a copy, while an emptied file must be given new pages and disk
  // blocks again.
  if (block.stream) {
    if (std::fflush(block.stream) != 0 || std::fseek(block.stream, 0, SEEK_SET) != 0) return errno == 0 ? EIO : errno;
    block.cut_pending = true;
    return 0;
  }
  return truncate_stream(block);
}

// Returns 0, an errno value, or 1 for a position outside the file. There are three ways: the start
// needs only a seek, a place inside the loaded block only moves the cursor, and any other place
// loads the block that contains it.
int block_point(FileInfoBlock& block, std::int64_t pos) {
  if (block.is_pseudo() || !block.stream) return 0;
  if (pos == 0) {
    if (int code = write_pending_bytes(block)) return code;
    if (std::fseek(block.stream, 0, SEEK_SET) != 0) return errno;
    std::clearerr(block.stream);
    block.buf_pos = 0;
    block.buf_cur = block.buf_end = 0;
    return 0;
  }
  // This short cut is closed while writing, because the buffer then holds output and not a copy of
  // the file. The position just behind the last loaded byte is allowed: the next read finds
  // nothing left there and refills.
  if (block.state != kWriting && pos >= block.buf_pos &&
      pos <= block.buf_pos + static_cast<std::int64_t>(block.buf_end)) {
    block.buf_cur = static_cast<std::size_t>(pos - block.buf_pos);
    return 0;
  }
  // Pending output must reach the file before its size is taken, or a position within those bytes
  // would be refused.
  if (int code = write_pending_bytes(block)) return code;
  if (std::fflush(block.stream) != 0) return errno;
  struct stat info;
  if (fstat(fileno(block.stream), &info) != 0) return errno;
  if (pos < 0 || pos > info.st_size) return 1;
  std::int64_t size = static_cast<std::int64_t>(block.buffer.size());
  // Blocks are loaded at multiples of the buffer size. With a buffer of 131072, position 300000
  // gives base 262144, and the cursor is set to 37856.
  std::int64_t base = pos / size * size;
  if (std::fseek(block.stream, static_cast<long>(base), SEEK_SET) != 0) return errno;
  std::clearerr(block.stream);
  std::size_t got = std::fread(block.buffer.data(), 1, block.buffer.size(), block.stream);
  if (got == 0 && std::ferror(block.stream)) return errno;
  block.buf_pos = base;
  block.buf_end = got;
  block.buf_cur = static_cast<std::size_t>(pos - base);
  return 0;
}

// Closes a group of 1 to 7 codes at the end of the data. The end code goes into the next free
// slot, then the raw values follow: 3 codes with one raw item give 16 bytes. Slots behind the end
// code need no clearing, since read_one drops the rest of the block when it meets that code.
int write_pending_group(FileInfoBlock& block) {
  if (block.code_index <= 0 || block.code_index >= 8) return 0;
  block.code_block[block.code_index] = kEndOfData;
  int code = block_write(block, block.code_block.data(), 8);
  if (!code) code = block_write(block, block.raw_values.data(), block.raw_count * 8u);
  block.code_index = 0;
  block.raw_count = 0;
  block.code_block.fill(0);
  return code;
}

void set_record_fault_hook(RecordFaultHook hook) { file_layer().record_fault = std::move(hook); }

// ---------------------------------------------------------------------------
// Writing.

namespace {

// A group is 8 code bytes and then its raw items in code order, so 3 raw items make 32 bytes and 8
// make 72. It is copied in one step when it fits in the buffer; otherwise block_write splits it
// across the buffer's end.
int write_group(FileInfoBlock& block) {
  std::size_t bytes = (static_cast<std::size_t>(block.raw_count) + 1) * 8;
  int code = 0;
  if (block.buf_cur + bytes <= block.buffer.size()) {
    std::uint8_t* at = block.buffer.data() + block.buf_cur;
    std::memcpy(at, block.code_block.data(), 8);
    std::memcpy(at + 8, block.raw_values.data(), bytes - 8);
    block.buf_cur += bytes;
  } else {
    code = block_write(block, block.code_block.data(), 8);
    if (!code) code = block_write(block, block.raw_values.data(), bytes - 8);
  }
  // The group is emptied even after a failed write, so that code_index and raw_count are back in
  // range for the next item.
  block.code_index = 0;
  block.raw_count = 0;
  return code;
}

// The open group lives in the block and not in this call, so a case may end in the middle of a
// group and the next call goes on filling it. Nothing reaches the block buffer until the eighth
// code. Eight items of which two are raw take 24 bytes instead of 64.
int write_compressed(FileInfoBlock& block, const std::uint8_t* items, std::int32_t count) {
  const std::uint64_t sysmis = bits_of(file_layer().sysmis);
  for (std::int32_t i = 0; i < count; ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, items + 8 * static_cast<std::size_t>(i), 8);
    std::uint8_t code = code_of(bits, sysmis);
    if (code == kRaw) block.raw_values[block.raw_count++] = bits;
    block.code_block[block.code_index++] = code;
    if (block.code_index == 8) {
      if (int error = write_group(block)) return error;
    }
  }
  return 0;
}

}  // namespace

// Returns 0 or 1209. An injected fault, a pseudo file and a failed write all meet in CODE, so that
// every failure marks the block write_failed and is reported in one place. A wrong item size for a
// compressed write is raised through fail instead.
std::int32_t write_binary(std::int32_t handle, const void* buf, std::int32_t count,
                          std::int32_t size, bool compress) {
  FileInfoBlock& block = fisetup(handle, kBinary);
  check_state(block, tables::kWrite, "FbWrit");
  if (compress && size != 8) fail(1203, "FbWrit", &block);
  int code = injected_record_fault(RecordCall::kWrite, handle);
  if (code != 0) {
    // The platform refused the write (a full file system): nothing is written.
  } else if (block.is_pseudo()) {
    code = EBADF;
  } else if (compress) {
    if (count > 0) code = write_compressed(block, static_cast<const std::uint8_t*>(buf), count);
  } else {
    // Uncompressed data may follow compressed items in one file. The open group is filled with
    // padding rather than closed with the end code, because the data goes on; check_switch_to_raw
    // expects just this padding when the file is read back.
    if (block.code_index > 0 && block.code_index < 8) {
      std::fill(block.code_block.begin() + block.code_index, block.code_block.end(), kPadding);
      code = write_group(block);
    }
    if (!code && count > 0 && size > 0)
      code = block_write(block, buf, static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
  }
  block.state = kWriting;
  block.trunc_pending = true;
  if (code) {
    block.write_failed = true;
    io_report("FbWrtr", io_text("", code), &block, 0, -4);
    return 1209;
  }
  return 0;
}

// Returns 0 or 1276. Where lopcheck objects to the file's state there is nothing to flush, and
// that counts as success.
std::int32_t flush_binary(std::int32_t handle) {
  FileInfoBlock& block = fisetup(handle, kBinary);
  if (lopcheck(block, tables::kWrite) != 0) return 0;
  int code = injected_record_fault(RecordCall::kFlush, handle);
  if (code == 0) code = flushit(block, true);
  block.state = kWriting;
  if (code) {
    block.write_failed = true;
    io_report("FbWrtr", io_text("", code), &block, 0, -4);
    return 1276;
  }
  return 0;
}

// Overwrites COUNT bytes at OFFSET in a file still being written under its aside path. Any other
// file, or one with a failed write, is refused with false and no report, while a failure on the
// way is reported and marks the block.
bool rewrite_pending_bytes(std::int32_t handle, std::int64_t offset, const void* bytes,
                           std::size_t count) {
  if (handle < 1 || handle > kMaxHandle) return false;
  FileInfoBlock* block = file_layer().handles[handle].get();
  if (!block || block->kind != kBinary || block->aside_path.empty() || !block->stream ||
      block->write_failed || (block->state != kWriting && block->state != kOpen))
    return false;
  int code = injected_record_fault(RecordCall::kFlush, handle);
  // An open compressed group gets the end code here, so the call belongs after the last compressed
  // item.
  if (code == 0 && block->code_index > 0) code = write_pending_group(*block);
  // The buffer must go out first: otherwise the bytes to be changed might not be in the file yet,
  // and a later write of the buffer would put the old ones back.
  if (code == 0) code = block_write_out(*block);
  const int fd = fileno(block->stream);
  // pwrite leaves the file offset alone, so sequential writing can go on from where it was.
  if (code == 0 && pwrite(fd, bytes, count, static_cast<off_t>(offset)) != static_cast<ssize_t>(count))
    code = errno == 0 ? EIO : errno;
  if (code != 0) {
    block->write_failed = true;
    io_report("FbWrtr", io_text("", code), block, 0, -4);
    return false;
  }
  return true;
}

// Returns -1 where no size can be told: a bad handle, a pseudo file, or something other than a
// regular file such as a pipe.
std::int64_t binary_bytes_left(std::int32_t handle) {
  if (handle < 1 || handle > kMaxHandle) return -1;
  FileInfoBlock* block = file_layer().handles[handle].get();
  if (!block || !block->stream || block->is_pseudo()) return -1;
  struct stat info;
  if (fstat(fileno(block->stream), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  // Counts from the logical position, not the stream's, which is ahead by what is buffered. With
  // 1000 bytes all loaded and 200 of them used, 800 are left. The floor of 0 below covers output
  // that is pending and not yet in the file's size.
  const std::int64_t at = block->buf_pos + static_cast<std::int64_t>(block->buf_cur);
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(info.st_size) - at);
}

// ---------------------------------------------------------------------------
// Reading.

namespace {

// The next item of a compressed stream, one code at a time: reads a new
// control block when the current one is used up, applies the type map and the
// file's missing value. Handles every file and every boundary.
enum class Step { kStored, kPadding, kEnd };

Step read_one(FileInfoBlock& block, std::uint8_t* item, double sysmis) {
  // An index of 8 or more means that no codes are left. A new control block is then read from the
  // buffer directly if all 8 bytes are there, or through source_read, which crosses block ends and
  // serves pseudo files.
  if (block.code_index >= 8) {
    int error = 0;
    std::size_t got;
    if (!block.is_pseudo() && block.buf_end - block.buf_cur >= 8) {
      std::memcpy(block.code_block.data(), block.buffer.data() + block.buf_cur, 8);
      block.buf_cur += 8;
      got = 8;
    } else {
      got = source_read(block, block.code_block.data(), 8, error);
    }
    if (error) fail_platform("CmpRead", "StreamRead", error, &block);
    block.code_index = 0;
    block.raw_count = 0;
    if (got == 0) return Step::kEnd;
    if (got < 8) fail(1237, "CmpRead", &block);  // a control block cut short
  }
  std::uint8_t code = block.code_block[block.code_index++];
  if (code == kPadding) return Step::kPadding;
  if (code == kEndOfData) {
    // Marks the block as used up, so whatever stands behind the end code is never decoded.
    block.code_index = 8;
    return Step::kEnd;
  }
  if (code == kRaw) {
    int error = 0;
    std::size_t got;
    if (!block.is_pseudo() && block.buf_end - block.buf_cur >= 8) {
      std::memcpy(item, block.buffer.data() + block.buf_cur, 8);
      block.buf_cur += 8;
      got = 8;
    } else {
      got = source_read(block, item, 8, error);
    }
    if (error) fail_platform("CmpRead", "StreamRead", error, &block);
    if (got < 8) fail(1236, "CmpRead", &block);
    // The bytes must be turned round before the comparison below, since file_sysmis is held in the
    // engine's byte order.
    if (next_type(block) == 1) reverse8(item);
    if (block.own_sysmis) {
      std::uint64_t bits;
      std::memcpy(&bits, item, 8);
      if (bits == bits_of(block.file_sysmis)) std::memcpy(item, &sysmis, 8);
    }
  } else {
    if (code == kBlanks) {
      std::memcpy(item, &kEightBlanks, 8);
    } else if (code == kMissing) {
      std::memcpy(item, &sysmis, 8);
    } else {
      // With a bias of 100, code 105 is the value 5 and code 1 is -99.
      double value = static_cast<double>(code - block.int_bias);
      std::memcpy(item, &value, 8);
    }
    // Coded items use up a map entry too; without this the types would slip for the raw items that
    // follow.
    if (block.type_map_on) next_type(block);
  }
  return Step::kStored;
}

// Item values of the codes for the block's bias and the engine's missing
// value; made again only when either changed.
const std::uint64_t* decode_values(FileLayerState& layer, const FileInfoBlock& block) {
  FileLayerState::DecodeTable& table = layer.decode;
  const std::uint64_t sysmis_bits = bits_of(layer.sysmis);
  // One table serves the whole file layer, so reading in turn from files of different bias makes
  // it again at each change. The missing value is compared by its bits, which also works for a
  // NaN.
  if (!table.made || table.bias != block.int_bias || table.sysmis_bits != sysmis_bits) {
    table.values.fill(0);
    for (int code = 1; code <= 251; ++code) table.values[code] = bits_of(code - block.int_bias);
    table.values[kMissing] = sysmis_bits;
    table.values[kBlanks] = kEightBlanks;
    table.bias = block.int_bias;
    table.sysmis_bits = sysmis_bits;
    table.made = true;
  }
  return table.values.data();
}

// Whether any of the lanes RANGE of WORD holds padding or the end code.
constexpr bool has_stop(std::uint64_t word, std::uint64_t range) {
  // Tests eight codes at once. Padding is found as a zero lane, so this depends on kPadding being
  // 0.
  return ((zero_lanes(word) | code_lanes(word, kEndOfData)) & range) != 0;
}

// Compressed read of a file without type map or own missing value, the
// common case, with the cursor and the control block kept in registers.
// Whole groups whose raw items are in the block buffer go in one step, the
// bulk of every case; so does the run of codes up to the end of a block or
// of the request. Everything else (a block or raw item across the buffer's
// end, padding, the end code) goes one code through read_one, and the runs
// resume after it. Sets ENDED when the end was met; returns the items stored.
std::int32_t read_plain(FileLayerState& layer, FileInfoBlock& block, std::uint8_t* out,
                        std::int32_t count, bool& ended) {
  constexpr std::size_t kGroup = 9 * 8;  // a control block and 8 raw items
  const std::uint64_t* values = decode_values(layer, block);
  const std::uint8_t* buf = block.buffer.data();
  std::size_t cur = block.buf_cur;
  std::size_t end = block.buf_end;
  int index = block.code_index;
  std::uint64_t word = code_word(block.code_block.data());
  std::int32_t done = 0;
  while (done < count) {
    if (index >= 8) {
      // Room is checked for the largest group, 72 bytes, so the raw codes need not be counted
      // first. A group of 24 bytes near the buffer's end therefore takes the slower way below,
      // with the same result.
      while (count - done >= 8 && end - cur >= kGroup) {
        const std::uint64_t next = code_word(buf + cur);
        // CUR has not moved yet, so the same control block is loaded again below and worked
        // through code by code.
        if (has_stop(next, ~0ull)) break;
        cur += 8 + decode_codes(next, 0, 8, kRaw, buf + cur + 8, values,
                                out + 8 * static_cast<std::size_t>(done));
        done += 8;
      }
      if (done == count) break;
      // With fewer than 8 bytes left, INDEX stays at 8 or more and read_one fetches the control
      // block across the buffer's end.
      if (end - cur >= 8) {
        word = code_word(buf + cur);
        cur += 8;
        index = 0;
      }
    }
    if (index < 8) {
      // The run stops at the end of the control block or of the request: at index 3 with 10 items
      // wanted it is 5 codes. As above, room is required as if each of them were raw.
      const int n = static_cast<int>(std::min<std::int32_t>(8 - index, count - done));
      if (!has_stop(word, lane_range(index, n)) && end - cur >= 8 * static_cast<std::size_t>(n)) {
        cur += decode_codes(word, index, n, kRaw, buf + cur, values,
                            out + 8 * static_cast<std::size_t>(done));
        index += n;
        done += n;
        continue;
      }
    }
    // read_one works on the block itself, so the local cursor, index and codes are stored before
    // the call and loaded again after it. It may have refilled the buffer or read a new control
    // block.
    block.buf_cur = cur;
    block.code_index = static_cast<std::int16_t>(index);
    store_code_word(block.code_block.data(), word);
    Step step = read_one(block, out + 8 * static_cast<std::size_t>(done), layer.sysmis);
    cur = block.buf_cur;
    end = block.buf_end;
    index = block.code_index;
    word = code_word(block.code_block.data());
    if (step == Step::kEnd) {
      ended = true;
      break;
    }
    if (step == Step::kStored) ++done;
  }
  block.buf_cur = cur;
  block.code_index = static_cast<std::int16_t>(index);
  store_code_word(block.code_block.data(), word);
  return done;
}

// Compressed read of COUNT items; false at the end with nothing stored.
bool read_compressed(FileInfoBlock& block, std::uint8_t* out, std::int32_t count) {
  FileLayerState& layer = file_layer();
  std::int32_t done = 0;
  bool ended = false;
  // The fast path looks at neither types nor the file's own missing value, and it needs a block
  // buffer, which a pseudo file does not use.
  if (!block.is_pseudo() && !block.type_map_on && !block.own_sysmis && !block.buffer.empty()) {
    done = read_plain(layer, block, out, count, ended);
  } else {
    while (done < count && !ended) {
      Step step = read_one(block, out + 8 * static_cast<std::size_t>(done), layer.sysmis);
      ended = step == Step::kEnd;
      if (step == Step::kStored) ++done;
    }
  }
  if (done >= count) return true;
  // Data may end only between requests. With 10 items wanted, an end after 4 is error 1237, and an
  // end before the first is the ordinary end of the file.
  if (done > 0) fail(1237, "CmpRead", &block);
  return false;
}

bool read_uncompressed(FileInfoBlock& block, std::uint8_t* out, std::int32_t count,
                       std::int32_t size) {
  if (count <= 0 || size <= 0) return true;
  std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(size);
  int error = 0;
  std::size_t got;
  if (!block.is_pseudo() && block.buf_end - block.buf_cur >= bytes) {
    std::memcpy(out, block.buffer.data() + block.buf_cur, bytes);
    block.buf_cur += bytes;
    got = bytes;
  } else {
    got = source_read(block, out, bytes, error);
  }
  if (error) fail_platform("StrBinRead", "StreamRead", error, &block);
  // Only whole items count. Of 10 items of 8 bytes, 40 bytes delivered are 5 items and give error
  // 1238; fewer than 8 bytes are none and count as the end.
  std::size_t items = got / static_cast<std::size_t>(size);
  if (items < static_cast<std::size_t>(count)) {
    if (items > 0) fail(1238, "StrBinRead", &block);
    return false;
  }
  // The map and the missing value work on 8-byte values, whatever item size the caller gave.
  std::size_t values = bytes / 8;
  if (block.type_map_on) {
    for (std::size_t i = 0; i < values; ++i)
      if (next_type(block) == 1) reverse8(out + 8 * i);
  }
  if (block.own_sysmis) {
    const std::uint64_t file_missing = bits_of(block.file_sysmis);
    const double sysmis = file_layer().sysmis;
    for (std::size_t i = 0; i < values; ++i) {
      std::uint64_t bits;
      std::memcpy(&bits, out + 8 * i, 8);
      if (bits == file_missing) std::memcpy(out + 8 * i, &sysmis, 8);
    }
  }
  return true;
}

// Skips COUNT items; false when the end was met.
bool discard(FileInfoBlock& block, std::int32_t count, std::int32_t size, bool compress) {
  if (count <= 0) return true;
  if (compress) {
    std::int32_t done = 0;
    // Compressed items differ in length, so a skip has to walk the codes: a raw item has 8 more
    // bytes to pass over, the others have none. The type map moves along with each item.
    while (done < count) {
      if (block.code_index >= 8) {
        int error = 0;
        std::size_t got = source_read(block, block.code_block.data(), 8, error);
        if (error) fail_platform("Discard", "StreamRead", error, &block);
        block.code_index = 0;
        block.raw_count = 0;
        if (got < 8) return false;
      }
      std::uint8_t code = block.code_block[block.code_index++];
      if (code == kPadding) continue;
      if (code == kEndOfData) {
        block.code_index = 8;
        return false;
      }
      if (code == kRaw) {
        int error = 0;
        std::size_t got = source_read(block, nullptr, 8, error);
        if (error) fail_platform("Discard", "StreamRead", error, &block);
        if (got < 8) return false;
      }
      next_type(block);
      ++done;
    }
    return true;
  }
  std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(std::max(size, 0));
  int error = 0;
  std::size_t got = source_read(block, nullptr, bytes, error);
  if (error) fail_platform("Discard", "StreamRead", error, &block);
  // Only a skip that gets no byte at all reports the end. One that runs out part way returns true,
  // and the next read meets the end.
  if (got == 0 && bytes > 0) return false;
  for (std::int32_t i = 0; i < count; ++i) next_type(block);
  return true;
}

// The reading side of the padding put in by write_binary. Unread codes other than padding mean
// that compressed items are still due, and reading raw bytes now would take their values for data:
// error 1256.
void check_switch_to_raw(FileInfoBlock& block) {
  if (block.code_index > 0 && block.code_index < 8) {
    for (int i = block.code_index; i < 8; ++i)
      if (block.code_block[i] != kPadding) fail(1256, "CmpBuffChk", &block);
    block.code_index = 0;
    block.code_block.fill(0);
  }
}

bool read_items(FileInfoBlock& block, std::uint8_t* out, std::int32_t count, std::int32_t size,
                bool compress) {
  if (compress) {
    if (size != 8) fail(1203, "StrBinRead", &block);
    return read_compressed(block, out, count);
  }
  return read_uncompressed(block, out, count, size);
}

}  // namespace

// Returns the new state, kAtEnd or kReading, and sets EOF to match. Failures do not come back as a
// value but go through fail and fail_platform; read_binary_reported wraps the call for callers
// that want a code.
std::int32_t read_binary(std::int32_t handle, void* buf, std::int32_t count, std::int32_t size,
                         bool compress, bool& eof) {
  eof = false;
  FileInfoBlock& block = fisetup(handle, kBinary);
  check_state(block, tables::kBinaryRead, "FbRead");
  if (int code = injected_record_fault(RecordCall::kRead, handle))
    fail_platform(compress ? "CmpRead" : "StrBinRead", "StreamRead", code, &block);
  if (!compress) check_switch_to_raw(block);
  eof = !read_items(block, static_cast<std::uint8_t*>(buf), count, size, compress);
  block.state = eof ? kAtEnd : kReading;
  return block.state;
}

std::int32_t read_binary_reported(std::int32_t handle, void* buf, std::int32_t count,
                                  std::int32_t size, bool compress, bool& eof) {
  return reported_read([&] { read_binary(handle, buf, count, size, compress, eof); }, eof);
}

// Each triple holds a 1-based item position in BUF, the number of items to read there, and the
// number to skip in the file afterwards. With size 8, the triple 3, 2, 4 stores two items from
// byte 16 on and passes over four.
std::int32_t read_binary_partial(std::int32_t handle, void* buf,
                                 std::span<const std::int32_t> triples, std::int32_t size,
                                 bool compress, bool& eof) {
  eof = false;
  FileInfoBlock& block = fisetup(handle, kBinary);
  check_state(block, tables::kBinaryRead, "FbPRd");
  if (int code = injected_record_fault(RecordCall::kRead, handle)) fail_platform("FbPRd", "StreamRead", code, &block);
  if (!compress) check_switch_to_raw(block);
  auto* out = static_cast<std::uint8_t*>(buf);
  std::size_t n = triples.size() / 3;
  std::int64_t total = 0;
  for (std::size_t t = 0; t < n && !eof; ++t) {
    std::int32_t first = triples[3 * t];
    std::int32_t count = triples[3 * t + 1];
    std::int32_t skip = triples[3 * t + 2];
    if (first < 1 || size < 0) fail(1239, "FbPRd", &block);
    std::uint8_t* at = out + static_cast<std::size_t>(first - 1) * static_cast<std::size_t>(size);
    bool got = read_items(block, at, count, size, compress);
    if (got) {
      total += count;
      got = discard(block, skip, size, compress);
    }
    if (!got) {
      eof = true;
      // An end in a middle triple, after items were stored, means a case cut short and is an
      // error. In the first or the last triple it is passed on as a plain end.
      if (t > 0 && t + 1 < n && total > 0) fail(1239, "FbPRd", &block);
    }
  }
  block.state = eof ? kAtEnd : kReading;
  return block.state;
}

std::int32_t read_binary_partial_reported(std::int32_t handle, void* buf,
                                          std::span<const std::int32_t> triples, std::int32_t size,
                                          bool compress, bool& eof) {
  return reported_read([&] { read_binary_partial(handle, buf, triples, size, compress, eof); }, eof);
}

std::int32_t note_binary(std::int32_t handle) {
  FileInfoBlock& block = fisetup(handle, kBinary);
  check_state(block, tables::kBinaryRead, "FbNote");
  // The place within a control block is not part of the result, so in compressed data a noted
  // position can be returned to only where a new control block starts.
  return static_cast<std::int32_t>(block.buf_pos + static_cast<std::int64_t>(block.buf_cur));
}

void point_binary(std::int32_t handle, std::int32_t pos) {
  FileInfoBlock& block = fisetup(handle, kBinary);
  check_state(block, tables::kBinaryPoint, "FbPnt");
  if (int code = block_point(block, pos)) fail_platform("FbPnt", "StreamSeek", code, &block);
  block.state = kPositioned;
  block.last_length = 0;
  block.line_pos = -1;
  // Any index of 8 or more makes the next compressed read fetch a new control block, and
  // check_switch_to_raw ignores it, so codes from the old place are never used at the new one.
  block.code_index = 9;
}

void set_bias(std::int32_t handle, double bias) {
  FileInfoBlock& block = fisetup(handle, 0);
  block.bias = bias;
  // Codes 1..251 stand for 1 - bias .. 251 - bias; a bias outside what an
  // int16 holds could not be decoded, so it is clamped.
  double whole = std::trunc(bias);
  // The test is written as a negation so that a NaN fails it too; it ends up as -30000. Within
  // these limits the two values below also fit an int16.
  if (!(whole >= -30000 && whole <= 30000)) whole = whole > 0 ? 30000 : -30000;
  block.int_bias = static_cast<std::int16_t>(whole);
  // The largest and smallest values a code can stand for: a bias of 100 gives 151 and -99.
  block.high_value = static_cast<std::int16_t>(251 - block.int_bias);
  block.low_value = static_cast<std::int16_t>(1 - block.int_bias);
}

void set_file_sysmis(std::int32_t handle, double sysmis) {
  FileInfoBlock& block = fisetup(handle, 0);
  double engine = file_layer().sysmis;
  // A file whose missing value equals the engine's needs no translation, and not setting
  // own_sysmis leaves it on the fast path of read_compressed.
  if (std::isnan(sysmis) || sysmis == engine) return;
  block.file_sysmis = sysmis;
  block.own_sysmis = true;
}

std::int32_t set_type_map(std::int32_t handle, std::span<const std::int32_t> types) {
  FileInfoBlock& block = fisetup(handle, kBinary);
  check_state(block, tables::kSetTypes, "FSetTp");
  // Switched off first, so that a failed allocation leaves the file without a map rather than with
  // a half-made one.
  block.type_map_on = false;
  if (!block.type_map.allocate(types.size() + 1)) return 1;
  for (std::size_t i = 0; i < types.size(); ++i) block.type_map.data()[i] = types[i] == 0 ? 1 : 2;
  // The extra entry is the 0 at which next_type goes back to the first type.
  block.type_map.data()[types.size()] = 0;
  block.type_map_cur = 0;
  block.type_map_on = !types.empty();
  return 0;
}

}  // namespace zevo::files
