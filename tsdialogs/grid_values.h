// The first case's values of the working file as the data editor holds
// them, reached through the editor's exports by name, so that the dialogs
// load without the editor (a value is then not readable).
#pragma once

#include <cstdint>
#include <string>

namespace zevo::tide {

// Reads variable NAME's value in case 1: false (with BEEPED set when the
// variable cannot be found or read) when there is none.
bool first_case_value(const std::string& name, double& value, bool& beeped);

}  // namespace zevo::tide
