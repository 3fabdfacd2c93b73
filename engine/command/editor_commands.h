// The two commands the data editor sends to change the working file:
// _DIC_MOD, one structural edit of the active dictionary that keeps the
// weight, filter and split-file settings on the same variables, and
// _DEDATA, which makes the editor's case data (the pseudo file procwrk) the
// input of the next data pass. Both are utility commands of the dispatcher.
#pragma once

#include <cstdint>

namespace zevo::command {

// DMDCTL: _DIC_MOD /INSERT position name width | /DELETE first last |
// /MOVE first last target | /MODTYPE position width.
void edit_dictionary(std::int32_t* w);

// DEDCTL: _DEDATA [/COMPRESS].
void take_editor_data(std::int32_t* w);

// DMDREM: the new number of entry POSITION after entries FIRST..LAST moved
// in front of entry TARGET (numbered as before the move; TARGET outside
// FIRST..LAST, up to the entry count + 1).
std::int32_t position_after_move(std::int32_t first, std::int32_t last, std::int32_t target,
                                 std::int32_t position);

}  // namespace zevo::command
