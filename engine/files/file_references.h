// File references in commands and the auxiliary output file: FILREF takes
// the scanner's current token as a handle name or a quoted file name and
// gives a defined handle; BCD2IN and BCD2X open and close the auxiliary file;
// FCLCHN chains a handle for closing at the next transformation reset. The
// exported routines are in file_exports.cc.
#pragma once

#include <cstdint>

namespace zevo::files {

// FILREF's own result codes, reported by its callers.
enum FileReferenceCode : std::int32_t {
  kReferenceUndefined = 30,   // a handle name that is not defined
  kReferenceMissing = 31,     // an input file that does not exist
  kReferenceNotAFile = 32,    // neither a name nor a quoted file name
  kReferenceInUse = 33,       // the file is open
  kReferenceInvalid = 34,     // not a valid file name
  kReferenceMultipunch = 38,  // a multipunch file for output
  kReferenceActiveInput = 40, // the file is the active input file
};

struct FileReference {
  std::int32_t handle = 0;  // 0 whenever rc is not 0
  std::int32_t rc = 0;
};

// The current token as a file reference. ACCESS 1: the file will be read;
// ALLOW_OPEN: a handle whose file is open is accepted; EXTENSION 1..23: the
// default extension of an undefined handle name (0: such a name is RC 30).
// The info record is left describing the handle. A definition that fails
// throws FileFault (reported as FDefin).
FileReference resolve_file_reference(std::int32_t access, bool allow_open, std::int32_t extension);

// A 2-cell node of the workspace W chains HANDLE in front of CMNGLB.CLSCHN;
// 0, or 18 when W has no room (or is none).
std::int32_t chain_for_closing(std::int32_t* w, std::int32_t handle);

// BCD2IN and BCD2X: the auxiliary output file CMNGLB.AUXHDL opened for
// writing and chained (errors reported at level 3), and closed when open.
void open_auxiliary_file(std::int32_t* w);
void close_auxiliary_file();

}  // namespace zevo::files
