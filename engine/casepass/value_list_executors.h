// The executors of COUNT (COUN), RECODE (RECD) and REFORMAT (REFM): each
// interprets the item
// list that follows its head operation for the current case. The
// transformation executor calls them with the workspace and its program
// counter; all positions in the list were made absolute when the program
// was loaded.
#pragma once

#include <cstdint>

namespace zevo::casepass {

// OBCOUN: the COUN at PC: its target gets the number of listed variables
// whose value is in their group's value list. On return PC is the position
// behind the last group. An item of an unexpected operation is error 4002
// (catastrophic; false is returned when the error
// handler comes back). CELLS and DATA are the workspace read by program position
// and by value position.
bool OBCOUN(std::int32_t* cells, void* data, std::int32_t* pc);

// OBRECD: the RECD at PC: each source item's value is matched against the
// value specifications in order and the first match's output stored into
// its target. On return PC is the list's last item and COUNT its operand
// count, so that the executor steps past the list. Errors as OBCOUN's.
bool OBRECD(std::int32_t* cells, void* data, std::int32_t* pc, std::int32_t* count);

// OBREFM: the REFM at PC converts the cells its items name: direction 1
// (ALPHA, items CNSV and CNMV) gives each number its four-byte image,
// direction 0 (NUMERIC, items SNGD and RNGD) each image back its number
// (single_images.h). OP is the opcode being run, A and B are not read. On
// return PC is the position behind the last item. An opcode other than
// REFM, a direction other than 0 or 1 or an item of another operation sets
// FAIL and is error 4002.
void OBREFM(std::int32_t* cells, void* data, const std::int32_t* op, std::int32_t* pc, std::int32_t* a,
            std::int32_t* b, std::uint8_t* fail);

}  // namespace zevo::casepass
