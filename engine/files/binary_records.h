// Binary records of kind-2 files: raw and compressed case reads and writes
// through the block buffer, positions, flush, bias, file system-missing
// value and type map. The internal API behind FBWRTR, FBREAD, FBPRD, FBNOTE,
// FBPNT, FBFLSH, FSETBS, FSETSM and FSetTp; faults throw FileFault. The case
// pass reads through read_binary_reported, which returns them instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/files/file_handles.h"

namespace zevo::files {

std::int32_t write_binary(std::int32_t handle, const void* buf, std::int32_t count,
                          std::int32_t size, bool compress);
std::int32_t read_binary(std::int32_t handle, void* buf, std::int32_t count, std::int32_t size,
                         bool compress, bool& eof);
// FBREAD for the data pass, which gives its pass up on a failed read instead
// of ending the session: the fault is written to the listing as a failed
// write is (the file's line and the error text, no ERROR) and its message
// number returned; 0 after a read, with EOF set at the end of the file.
std::int32_t read_binary_reported(std::int32_t handle, void* buf, std::int32_t count,
                                  std::int32_t size, bool compress, bool& eof);
// The case pass's moves of an uncompressed case of BYTES bytes between BUF
// and the block buffer, for the common case: the file is reading (writing),
// the buffer holds the bytes (has room for them), and nothing else is due
// (no type map or file missing value to apply, no code group pending, no
// fault hook). Then the bytes move as read_binary (FBWRTR, counted as a
// call of the file layer as it is) would move them, and the answer is true;
// false with nothing done otherwise, and the caller makes the full call.
// In line: they run for every case.
bool read_buffered_case(std::int32_t handle, void* buf, std::size_t bytes);
bool write_buffered_case(std::int32_t handle, const void* buf, std::size_t bytes);
std::int32_t read_binary_partial(std::int32_t handle, void* buf,
                                 std::span<const std::int32_t> triples, std::int32_t size,
                                 bool compress, bool& eof);
// FBPRD for the merges' reads of their input files in the data pass,
// reported as read_binary_reported reports: 0, or a fault's number.
std::int32_t read_binary_partial_reported(std::int32_t handle, void* buf,
                                          std::span<const std::int32_t> triples, std::int32_t size,
                                          bool compress, bool& eof);
std::int32_t note_binary(std::int32_t handle);
void point_binary(std::int32_t handle, std::int32_t pos);
std::int32_t flush_binary(std::int32_t handle);
void set_bias(std::int32_t handle, double bias);
void set_file_sysmis(std::int32_t handle, double sysmis);
std::int32_t set_type_map(std::int32_t handle, std::span<const std::int32_t> types);

// Installs the test-only fault hook of binary record calls (see
// RecordFaultHook); an empty hook lets every call run.
void set_record_fault_hook(RecordFaultHook hook);

// The block of HANDLE when it is a binary file in STATE with its buffer
// between whole items, no fault hook installed and nothing to apply to the
// values: a case moves through it by a copy. Null otherwise.
inline FileInfoBlock* plain_case_block(std::int32_t handle, std::int16_t state) {
  if (handle < 1 || handle > kMaxHandle) return nullptr;
  FileLayerState& layer = file_layer();
  FileInfoBlock* block = layer.handles[static_cast<std::size_t>(handle)].get();
  if (!block || block->kind != kBinary || block->state != state || block->is_pseudo() || block->type_map_on ||
      block->own_sysmis || (block->code_index > 0 && block->code_index < 8) || layer.record_fault)
    return nullptr;
  return block;
}

// BYTES (a multiple of 8) copied in line when they are the few slots a
// case or a run of one usually holds, so that a pass copying one record at
// a time calls no routine for it.
[[gnu::always_inline]] inline void copy_slots(void* to, const void* from, std::size_t bytes) {
  switch (bytes) {
    case 8: std::memcpy(to, from, 8); return;
    case 16: std::memcpy(to, from, 16); return;
    case 24: std::memcpy(to, from, 24); return;
    case 32: std::memcpy(to, from, 32); return;
    case 40: std::memcpy(to, from, 40); return;
    case 48: std::memcpy(to, from, 48); return;
    case 56: std::memcpy(to, from, 56); return;
    case 64: std::memcpy(to, from, 64); return;
    default: std::memcpy(to, from, bytes);
  }
}

// The moves themselves, for BLOCK as plain_case_block gave it (and nothing
// done on its file since): true when the buffer holds the bytes (has room
// for them). A data pass that keeps the block over a run of cases calls
// these; every other caller looks the block up first.
inline bool read_case_from(FileInfoBlock& block, void* buf, std::size_t bytes) {
  if (bytes == 0 || block.buf_end - block.buf_cur < bytes) return false;
  std::memcpy(buf, block.buffer.data() + block.buf_cur, bytes);
  block.buf_cur += bytes;
  block.line_serial = 0;
  return true;
}

// LAYER: file_layer(), as a caller that keeps the block found it.
inline bool write_case_to(FileInfoBlock& block, const void* buf, std::size_t bytes, FileLayerState& layer) {
  const std::size_t size = block.buffer.size();
  if (bytes == 0 || block.buf_cur >= size || size - block.buf_cur < bytes) return false;
  count_file_call(layer);
  std::memcpy(block.buffer.data() + block.buf_cur, buf, bytes);
  block.buf_cur += bytes;
  block.line_serial = 0;
  block.trunc_pending = true;
  return true;
}

inline bool read_buffered_case(std::int32_t handle, void* buf, std::size_t bytes) {
  FileInfoBlock* block = plain_case_block(handle, kReading);
  return block && read_case_from(*block, buf, bytes);
}

inline bool write_buffered_case(std::int32_t handle, const void* buf, std::size_t bytes) {
  FileInfoBlock* block = plain_case_block(handle, kWriting);
  return block && write_case_to(*block, buf, bytes, file_layer());
}

}  // namespace zevo::files
