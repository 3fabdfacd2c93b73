// What the dictionary takes from subsystems that are not built yet. Each is
// a stand-in that keeps the contract the dictionary relies on.
#pragma once

#include <array>
#include <cstdint>

namespace zevo::dict {

// DICRPT of the front-end notices: reports a change of dictionary DICT
// (KIND 1 void, 2 added, 3 deleted, 4 changed, 5 moved): the front-end
// notices' report; it sends nothing without an attached front end.
void report_dictionary_change(std::int32_t* w, std::int32_t kind, std::int32_t dict, std::int32_t first,
                              std::int32_t last, std::int32_t newpos);

}  // namespace zevo::dict
