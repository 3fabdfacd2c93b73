// A dialog opened as its menu item opens it, worked step by step as a user
// does (scripted sessions): items set, entries chosen, buttons pressed; OK
// and Paste give the finished command text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/toolkit/toolkit.h"

namespace zevo::tide {

// Opens dialog DIALOG (false for a number without a definition); SHOWN
// puts it on the screen at LEFT, TOP when it has a layout.
bool open_dialog(std::int32_t dialog, bool shown = false, std::int16_t left = 0, std::int16_t top = 0);
bool dialog_open();
// The open dialog's window (0 when it is not shown).
TK_WINDOW dialog_window();
// The open dialog's title as it shows.
std::string dialog_title();
// The text ITEM of the open dialog shows.
std::string item_text(std::int32_t item);
// ITEM's state in force: "on" or "off", then "enabled" or "disabled".
std::string item_state(std::int32_t item);
// Types TEXT into ITEM.
void set_item(std::int32_t item, const std::string& text);
// Chooses entries INDEXES of a list, the INDEX-th choice of a choice item,
// or a radio button or check box (no indexes); DOUBLE a double click.
void choose_item(std::int32_t item, const std::vector<std::int32_t>& indexes, bool double_click);
// The lines of a dialog's COMMAND (a trailing line break ends the last).
std::vector<std::string> command_lines(const std::string& command);
// Where the commands of a dialog a person works on the screen go: RUN for
// OK (the engine runs it), else Paste (shown on the console).
using CommandSink = void (*)(const std::string& command, bool run);
void set_command_sink(CommandSink sink);
// Presses ITEM. For OK (1) and Paste (6) COMMAND receives the command text
// when the dialog's checks pass (the dialog then closes); empty otherwise.
void press_item(std::int32_t item, std::string& command);

}  // namespace zevo::tide
