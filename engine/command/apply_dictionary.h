// APPLY DICTIONARY (utility code 44): takes variable labels, value labels,
// missing values, formats and the case weight from a system file's
// dictionary and gives them to the working file's variables of the same
// names. No case is read and no variable is added or removed.
#pragma once

#include <cstdint>

namespace zevo::command {

// APDCTL: reads and runs the command. The file's dictionary is read into a
// second dictionary that shares the working file's label and missing-value
// store; it is released again before the command ends.
void apply_dictionary(std::int32_t* w);

// APDVAR: applies the entries of dictionary OTHER to the same-named entries
// of ACTIVE (both handles); reports 39 when no name is shared.
void apply_variables(std::int32_t* w, std::int32_t active, std::int32_t other);

// APDWGT: WEIGHT (the working file's weight before the file was read) is
// put back; the file's weight FILE_WEIGHT (an entry of OTHER, 0 none)
// becomes the weight when ACTIVE has a numeric namesake.
void apply_weight(std::int32_t* w, std::int32_t active, std::int32_t other, std::int32_t weight,
                  std::int32_t file_weight);

// APDVLL and APDMVL: some labelled value, or some missing value, of the
// current variable has a non-blank byte after its first WIDTH.
bool labels_too_long(std::int32_t* w, std::int32_t width);
bool missing_values_too_long(std::int32_t width);

}  // namespace zevo::command
