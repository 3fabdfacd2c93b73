// The simple utility commands that the dispatcher runs at once: each reads
// the rest of its command from the live command input, reports through
// ERROR and leaves the command source at the end of the command.
#pragma once

#include <cstdint>

namespace zevo::command {

void echo_text(std::int32_t* w);              // ECHCTL: ECHO, _ECHO
void assign_blanks(std::int32_t* w);          // ASBCTL: ASSIGN BLANKS
void store_document(std::int32_t* w);         // DOCCTL: DOCUMENT
void edit_syntax_check(std::int32_t* w);      // EDTCTL: EDIT
void store_file_label(std::int32_t* w);       // FLBCTL: FILE LABEL
void drop_documents(std::int32_t* w);         // DRDCTL: DROP DOCUMENTS
void numbered(std::int32_t* w);               // NUMCTL: NUMBERED
void unnumbered(std::int32_t* w);             // UNNCTL: UNNUMBERED
void store_title(std::int32_t* w);            // TTLCTL: RUN NAME, TITLE
void store_subtitle(std::int32_t* w);         // STLCTL: TASK NAME, SUBTITLE
void preserve_settings(std::int32_t* w);      // PRECTL: PRESERVE
void restore_settings(std::int32_t* w);       // RSTCTL: RESTORE

}  // namespace zevo::command
