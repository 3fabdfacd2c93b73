// SEAMS of the run settings; see settings_seams.h.
#include "engine/command/settings_seams.h"

namespace zevo::command::seam {

std::span<std::byte> unbuilt_setting(UnbuiltSetting) { return {}; }
void send_setting_notice(std::int32_t) {}

}  // namespace zevo::command::seam
