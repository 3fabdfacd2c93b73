// Direct-access files: fixed-length records numbered from 1, record n at
// byte (n - 1) x lrecl. The message-text file is read this way and the
// system-file writer rewrites its header record in place.
#include <cerrno>
#include <cstring>

#include "engine/files/record_files.h"

namespace zevo::files {
namespace {

// Writes, rewrites, extends and reads fixed-length records through the block's stdio stream.
// load_record appends and hands out the next number, update_record and read_record seek to a
// number within rec_count, and extend_direct adds blank records at the end. The calls share
// rec_count, which bounds valid record numbers, and the block's state, which check_state tests on
// entry. Byte counts are widened to 64 bits before multiplying, and a negative product counts as
// 0.
std::int64_t record_bytes(std::int32_t count, std::int32_t size) {
  return std::max<std::int64_t>(0, static_cast<std::int64_t>(count) * size);
}

// One write of the data, then zero bytes up to the record length; the
// platform error, or 0.
int write_record(FileInfoBlock& block, const void* buf, std::int64_t bytes) {
  // errno may still be 0 after a short write; EIO stands in, since 0 would tell the caller that
  // the write succeeded.
  if (bytes > 0 && std::fwrite(buf, 1, static_cast<std::size_t>(bytes), block.stream) !=
                       static_cast<std::size_t>(bytes))
    return errno == 0 ? EIO : errno;
  static const std::uint8_t zeros[512] = {};
  // Needs BYTES to be at most lrecl, which both callers check first. With lrecl 1200 and 100 bytes
  // of data, 1100 are left and go out as 512, 512 and 76.
  std::int64_t left = block.lrecl - bytes;
  while (left > 0) {
    std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(left, sizeof zeros));
    if (std::fwrite(zeros, 1, piece, block.stream) != piece) return errno == 0 ? EIO : errno;
    left -= static_cast<std::int64_t>(piece);
  }
  return 0;
}

std::int32_t write_failed(FileInfoBlock& block, int code, bool listed) {
  // With LISTED set the failure is only reported and 1209 becomes the caller's return code;
  // otherwise it is raised through fail_platform.
  if (!listed) fail_platform("dawrite", "", code, &block);
  io_report("dawrite", io_text("", code), &block, 0, 0);
  return 1209;
}

}  // namespace

std::int32_t load_record(std::int32_t handle, const void* buf, std::int32_t count,
                         std::int32_t size, std::int32_t& recno, bool listed) {
  FileInfoBlock& block = fisetup(handle, kDirectLoad);
  check_state(block, tables::kWrite, "FdLoad");
  std::int64_t bytes = record_bytes(count, size);
  // Checked before anything is written: a longer record would shift every later one off its (n -
  // 1) x lrecl place.
  if (bytes > block.lrecl) fail(1244, "FdLoad", &block);
  std::int32_t rc = 0;
  // A nonzero code from the test hook takes the place of the real write and follows the same
  // failure path.
  int code = injected_record_fault(RecordCall::kWrite, handle);
  if (code == 0) code = write_record(block, buf, bytes);
  if (code != 0) rc = write_failed(block, code, listed);
  // No seek is made, so records follow one another from the stream's position. The count after the
  // increment is the new record's number: the first is 1.
  ++block.rec_count;
  recno = static_cast<std::int32_t>(block.rec_count);
  block.state = kWriting;
  block.trunc_pending = true;
  return rc;
}

std::int32_t update_record(std::int32_t handle, const void* buf, std::int32_t count,
                           std::int32_t size, std::int32_t recno, bool listed) {
  FileInfoBlock& block = fisetup(handle, kDirect);
  check_state(block, tables::kDirectUpdate, "FdUpdt");
  std::int64_t bytes = record_bytes(count, size);
  if (bytes > block.lrecl) fail(1245, "FdUpdt", &block);
  // Only existing records can be rewritten; new ones come from load_record or extend_direct.
  if (recno < 1 || recno > block.rec_count) fail(1205, "FdUpdt", &block);
  if (std::fseek(block.stream, static_cast<long>(recno - 1) * block.lrecl, SEEK_SET) != 0)
    io_report("FdUpdt", io_text("", errno), &block, 0, 0);
  std::int32_t rc = 0;
  int code = injected_record_fault(RecordCall::kWrite, handle);
  // The record is replaced whole: data shorter than lrecl clears the rest to zeros and does not
  // keep the old bytes.
  if (code == 0) code = write_record(block, buf, bytes);
  if (code != 0) rc = write_failed(block, code, listed);
  block.state = kWriting;
  block.trunc_pending = true;
  return rc;
}

void extend_direct(std::int32_t handle, std::int32_t base, std::int32_t n) {
  FileInfoBlock& block = fisetup(handle, kDirect);
  check_state(block, tables::kDirectUpdate, "FdXtnd");
  if (std::fseek(block.stream, 0, SEEK_END) != 0) fail_platform("FdXtnd", "", errno, &block);
  FileBytes blanks;
  if (!blanks.allocate(static_cast<std::size_t>(block.lrecl))) fail(1255, "FdXtnd", &block);
  // New records hold blanks, unlike the zero padding of a short write.
  std::memset(blanks.data(), ' ', blanks.size());
  for (std::int32_t i = 0; i < n; ++i)
    if (std::fwrite(blanks.data(), 1, blanks.size(), block.stream) != blanks.size()) break;
  // BASE is the caller's record count and replaces the stored one: base 10 and n 5 give 15, and a
  // negative n leaves 10.
  block.rec_count = static_cast<std::int64_t>(base) + std::max(n, 0);
  block.state = kWriting;
  block.trunc_pending = true;
}

void read_record(std::int32_t handle, void* buf, std::int32_t len, std::int32_t n,
                 std::int32_t recno, bool& eof) {
  eof = false;
  FileInfoBlock& block = fisetup(handle, kDirect);
  check_state(block, tables::kDirectRead, "FdRead");
  // A number outside the file is an end of file here, not the fault it is in update_record; BUF
  // and the state stay as they were.
  if (recno < 1 || recno > block.rec_count) {
    eof = true;
    return;
  }
  // Record 3 with lrecl 80 starts at byte 160. The seek also meets the C rule that a stream needs
  // repositioning between a write and a read.
  if (std::fseek(block.stream, static_cast<long>(recno - 1) * block.lrecl, SEEK_SET) != 0)
    fail_platform("FdRead (FSEEK)", "", errno, &block);
  std::int64_t want = record_bytes(len, n);
  auto* out = static_cast<std::uint8_t*>(buf);
  if (want > 0) {
    // Never reads into the next record: a request for 100 bytes with lrecl 80 takes 80, and the
    // other 20 are zeroed below.
    std::size_t read = static_cast<std::size_t>(std::min<std::int64_t>(want, block.lrecl));
    std::size_t got = std::fread(out, 1, read, block.stream);
    if (got == 0 && std::ferror(block.stream)) fail_platform("FdRead (FREAD)", "", errno, &block);
    // Whatever the record did not supply is zero, never stale bytes.
    std::memset(out + got, 0, static_cast<std::size_t>(want) - got);
  }
  block.state = kReading;
}

}  // namespace zevo::files
