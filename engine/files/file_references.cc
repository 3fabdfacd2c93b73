// File references and the auxiliary output file; see file_references.h.
// Commands name files either by a handle name or by a quoted file name; a
// quoted name gets a handle of its own (logical names "  1", "  2" ...) so
// that the rest of the engine only ever deals with handles.
#include "engine/files/file_references.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "engine/blocks/file_blocks.h"
#include "engine/blocks/kernel_blocks.h"
#include "engine/kernel/error_report.h"
#include "engine/files/file_handles.h"
#include "engine/files/file_names.h"
#include "engine/kernel/scanner_token.h"
#include "engine/memory/workspace_memory.h"

namespace zevo::files {
namespace {

// Default extensions of file references, by index 1..23.
constexpr std::array<std::string_view, 23> kDefaultExtensions = {
    "BMD", "DAT", "ZVC", "INF", "OSI", "POR", "LST", "WK1", "SAV", "SYS", "SCR", "TRO",
    "LST", "MDL", "DAT", "SLK", "MST", "JNL", "DAT", "MAP", "RGN", "SES", "GRF"};

constexpr std::size_t kMaxNameLength = 8;
constexpr std::size_t kRoomForExtension = 252;  // an extension fits after a shorter name

// The file name an undefined handle name stands for. The scanner folds
// names to upper case, so the name is taken in lower case, the form files
// are usually named in. The extension is added only when the last component
// has none and extensions are on: a bare trailing "." would name another
// file on this system.
std::string file_name_of_handle_name(std::string_view name, std::int32_t extension) {
  std::string file(name);
  std::size_t leaf = root_name_offset(file);
  bool has_extension = file.find('.', leaf) != std::string::npos;
  bool known = extension >= 1 && extension <= static_cast<std::int32_t>(kDefaultExtensions.size());
  if (!has_extension && file.size() < kRoomForExtension && CMNSYS.DEFEXT && known) {
    file += '.';
    file += kDefaultExtensions[static_cast<std::size_t>(extension - 1)];
  }
  for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return file;
}

// The next logical name of the form "  N" not in use.
std::string next_reference_name() {
  FileLayerState& layer = file_layer();
  while (true) {
    if (++layer.reference_names > 999999) layer.reference_names = 1;  // 6 digits fit
    std::string name = "  " + std::to_string(layer.reference_names);
    if (find_handle(name) == 0) return name;
  }
}

// A quoted file name: the handle already defined on its path, or a new one.
FileReference reference_to_file(std::string_view text) {
  FileReference ref;
  if (!check_name(text).valid) {
    ref.rc = kReferenceInvalid;
    return ref;
  }
  ref.handle = find_path_handle(text);
  if (ref.handle != 0) {
    fill_info_record(file_layer().handles[ref.handle].get());
    return ref;
  }
  std::string name = next_reference_name();
  clear_info_record();
  blocks::set_text(info_record().FNAME, text.substr(0, sizeof info_record().FNAME));
  if (std::int32_t rc = define_handle(ref.handle, name)) fail(rc, "FDefin");
  return ref;
}

}  // namespace

FileReference resolve_file_reference(std::int32_t access, bool allow_open, std::int32_t extension) {
  FileReference ref;
  std::int32_t type = kernel::current_token_type();
  std::size_t length = static_cast<std::size_t>(
      std::clamp<std::int32_t>(kernel::current_token_length(), 0, kernel::kTokenTextLength));
  std::string text(kernel::current_token_text().substr(0, length));

  if (type == kernel::kTokenName) {
    ref.handle = text.size() <= kMaxNameLength ? find_handle(text) : 0;
    fill_info_record(ref.handle ? file_layer().handles[ref.handle].get() : nullptr);
    if (ref.handle == 0) {
      if (extension == 0) {
        ref.rc = kReferenceUndefined;
        return ref;
      }
      text = file_name_of_handle_name(text, extension);
      kernel::set_current_token(kernel::kTokenString, text);
      type = kernel::kTokenString;
    }
  }
  if (type == kernel::kTokenString && ref.handle == 0) {
    ref = reference_to_file(text);
  } else if (type != kernel::kTokenName && type != kernel::kTokenString) {
    ref.rc = kReferenceNotAFile;
  }

  const blocks::CmnIo& record = info_record();
  if (ref.rc == 0 && !allow_open && record.KIND > 0) {
    bool active_input = CMNSYS.EXTPOS != 0 && ref.handle == CMNSYS.INHDL;
    ref.rc = active_input ? kReferenceActiveInput : kReferenceInUse;
  }
  if (ref.rc == 0 && access == 1 && !verify_file(ref.handle)) ref.rc = kReferenceMissing;
  if (ref.rc == 0 && access != 1 && record.MODE == kModeMultipunch) ref.rc = kReferenceMultipunch;
  if (ref.rc != 0) ref.handle = 0;
  return ref;
}

std::int32_t chain_for_closing(std::int32_t* cells, std::int32_t handle) {
  constexpr std::int32_t kCellBytes = 4;
  if (!cells) return 18;
  memory::Workspace w(cells);
  std::int32_t node = memory::allocate_exactly(w, kCellBytes, 2, kCellBytes);
  if (node == 0) return 18;
  w.set_cell(node, CMNGLB.CLSCHN);
  w.set_cell(node + 1, handle);
  CMNGLB.CLSCHN = node;
  return 0;
}

namespace {

// FINFO2 of the auxiliary handle: its block, the info record filled.
const FileInfoBlock* describe_auxiliary(std::int32_t handle) {
  if (handle < 1 || handle > kMaxHandle) {
    fill_info_record(nullptr);
    fail(1230, "FInfo2");
  }
  const FileInfoBlock* block = file_layer().handles[handle].get();
  fill_info_record(block);
  return block;
}

}  // namespace

void open_auxiliary_file(std::int32_t* w) {
  const std::int32_t handle = CMNGLB.AUXHDL;
  if (handle == 0) {
    kernel::report_error(3150, 1, 3);
    return;
  }
  describe_auxiliary(handle);
  blocks::CmnIo& record = info_record();
  if (record.KIND != 0) {
    kernel::report_error(3151, 1, 3);
    return;
  }
  record.KIND = kCharacter;
  if (std::int32_t rc = open_handle(handle, kWrite)) {
    kernel::report_error(rc, 1, 3);
    return;
  }
  if (std::int32_t rc = chain_for_closing(w, handle)) kernel::report_error(rc, 1, 3);
}

void close_auxiliary_file() {
  const std::int32_t handle = CMNGLB.AUXHDL;
  if (handle == 0) return;
  describe_auxiliary(handle);
  if (info_record().KIND == 0) return;
  if (FileInfoBlock* block = file_layer().handles[handle].get()) close_handle(*block);
}

}  // namespace zevo::files
