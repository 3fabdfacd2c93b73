// The variable dialogs: Define Variable (resource 7000) with its four
// sub-dialogs Type (7010, and 7090 from Templates), Missing Values (7020,
// 7080), Column Format (7030, 7060) and Labels (7040, 7070), and the
// Templates dialog (7050). Each is a modal toolkit dialog over a working
// copy; only Define Variable and Templates send anything, as one request on
// the editor's command queue.
#pragma once

#include <cstdint>

#include "dataeditor/dialogs/variable_definition.h"
#include "platform/toolkit/toolkit.h"

namespace zevo::grid::dialogs {

inline constexpr std::int16_t kDefineVariableItem = 11702, kTemplatesItem = 11703;

// The menu commands (and a double click on a column's header).
void defvar_open();
void tmpl_open();
// Both as one menu handler: runs the dialog of TAG (11702 or 11703); true.
bool variable_dialog_menu(std::int16_t tag, bool edit_mode);

// The sub-dialogs on DEF; CHANGES tells the opener what they changed. FLAG:
// for Type, leave the column format alone (the Templates dialog).
void uicb_type_open(std::int16_t resource, VariableDefinition& def, DefinitionChanges& changes,
                    std::int16_t flag, TK_WINDOW parent);
void uicb_miss_open(std::int16_t resource, VariableDefinition& def, DefinitionChanges& changes,
                    std::int16_t flag, TK_WINDOW parent);
void uicb_colfmt_open(std::int16_t resource, VariableDefinition& def, DefinitionChanges& changes,
                      std::int16_t flag, TK_WINDOW parent);
void uicb_label_open(std::int16_t resource, VariableDefinition& def, DefinitionChanges& changes,
                     std::int16_t flag, TK_WINDOW parent);

// The variable of column V as the dialogs edit it (a new one beyond the
// last variable: the data matrix's default definition).
VariableDefinition definition_of(std::int32_t v);

}  // namespace zevo::grid::dialogs

extern "C" {
long _DEFVAR_EH(TK_WINDOW win, TK_EVENT* ev);
long _UICB_TYPE_MAIN(TK_WINDOW win, TK_EVENT* ev);
long _UICB_MISS_MAIN(TK_WINDOW win, TK_EVENT* ev);
long _UICB_COLFMT_MAIN(TK_WINDOW win, TK_EVENT* ev);
long _UICB_LABEL_MAIN(TK_WINDOW win, TK_EVENT* ev);
long _TMPL_MAIN(TK_WINDOW win, TK_EVENT* ev);
}
