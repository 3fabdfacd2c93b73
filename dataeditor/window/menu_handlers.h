// Where the editor's other parts take the menu commands whose work is
// theirs (the grid's Enter key 4015, cut, copy, paste and clear, print,
// font, search, the variable dialogs, the display switches, Go to Case).
// A handler answers whether the command was done (cut and copy: whether
// something can now be pasted). EDIT_MODE is the grid's edit mode when the
// command came: cut, copy, paste and clear then act on the cell editor.
#pragma once

#include <cstdint>

namespace zevo::grid {

using MenuHandler = bool (*)(std::int16_t tag, bool edit_mode);
// Registers HANDLER for TAG (null removes it).
void set_menu_handler(std::int16_t tag, MenuHandler handler);

}  // namespace zevo::grid
