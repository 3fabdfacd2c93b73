// The front end's layouts of the time-series dialogs (the toolkit's dialog
// resources, ids as the dialog numbers' items) and their texts.
#pragma once

#include "platform/toolkit/toolkit_driver.h"

namespace zevo::tide {

// Registers the layouts and the front-end strings the dialogs show.
void register_layouts();
// The layout of dialog DIALOG (null none).
const TK_DIALOG_RES* layout_of(int32_t dialog);

}  // namespace zevo::tide
