// Exported entry points of the workspace reports (zevo/workspace.h); the
// reports are in workspace_reports.cc.
#include "engine/session/workspace_reports.h"
#include "zevo/workspace.h"

extern "C" {

ZEVO_API void SHOMEM(int32_t* w) { zevo::session::show_workspace(zevo::memory::Workspace(w)); }

ZEVO_API void MAPMEM(int32_t* w) { zevo::session::map_workspace(zevo::memory::Workspace(w)); }

}  // extern "C"
