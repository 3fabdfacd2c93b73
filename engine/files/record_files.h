// Direct-access files (kinds 4 and 5: fixed records numbered from 1), virtual
// record files (kind 3: pieces addressed by their 1-based byte position) and
// pseudo files and pipes: the internal API behind FDLOAD ... FVFLSH, FPSUDO,
// FPSURE and FPIPE. Faults throw FileFault (file_handles.h).
#pragma once

#include <cstdint>

#include "engine/files/file_handles.h"

namespace zevo::files {

// Direct access. LISTED: a write failure is listed and returned as 1209
// instead of ending the job.
std::int32_t load_record(std::int32_t handle, const void* buf, std::int32_t count,
                         std::int32_t size, std::int32_t& recno, bool listed);
std::int32_t update_record(std::int32_t handle, const void* buf, std::int32_t count,
                           std::int32_t size, std::int32_t recno, bool listed);
void extend_direct(std::int32_t handle, std::int32_t base, std::int32_t n);
void read_record(std::int32_t handle, void* buf, std::int32_t len, std::int32_t n,
                 std::int32_t recno, bool& eof);

// Virtual record files.
std::int32_t load_piece(std::int32_t handle, const void* data, std::int32_t count,
                        std::int32_t size);
void point_piece(std::int32_t handle, std::int32_t pos);
void read_piece(std::int32_t handle, void* buf, std::int32_t count, std::int32_t size);
std::int32_t cut_virtual(std::int32_t handle, std::int32_t pos);
void flush_virtual(std::int32_t handle);
// The bytes the virtual file holds; its read or write position is kept.
std::int64_t virtual_length(std::int32_t handle);

// Pseudo files and pipes.
std::int32_t define_pseudo(std::int32_t kind, std::int32_t open_mode, std::int32_t direction,
                           std::int32_t& handle);
void reset_pseudo(std::int32_t handle);
std::int32_t define_pipe(int fd, std::int32_t kind, std::int32_t direction, std::int32_t& handle);
// The listing of a batch job on the process's standard output: a pipe on a
// copy of its descriptor (closing it leaves the front end's own), written as
// a .lst file is (carriage control, text encoding); a failed write of it
// ends the session (lost_output_ends_session). Its handle, or -1 when it
// cannot be had.
std::int32_t define_standard_output_listing();

}  // namespace zevo::files
