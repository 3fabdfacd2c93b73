// What the printing library's two halves share: the device contexts
// (zevopress.cc) are opened on the file the print dialog (print_dialog.cc)
// chose.
#pragma once

#include <string>

namespace zevo::press {

struct Device;
// A device context on a new (or truncated) file PATH; null when it cannot
// be created.
Device* open_device(const std::string& path);

}  // namespace zevo::press
