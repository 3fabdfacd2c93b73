// The steps of scripted editor sessions for printing, data requests and the
// editor's modeless and question dialogs:
//   printto PATH [COPIES]   the print dialog's next answer
//   request [ITEM]          a data request; the text block as "| text" records
//   type RES ITEM [TEXT]    the field ITEM of modeless dialog RES emptied and TEXT typed
//   push RES ITEM           a button or check box of modeless dialog RES pressed
//   modal RES press ITEM    when modal dialog RES opens, ITEM is pressed
//   show item RES ITEM      a control's state and text; show item RES 0 the title
//   show current            the current cell and the selection
//   show fonts              the cell and header fonts
//   show switches           the check marks of the display switches
//   show setting S K        a setting's text
//   show lines PANE         the lines a repaint of a pane draws (drawing log)
//   show printed PATH       each printed page's last line (pdftotext)
//   show rules PATH         the ruled lines on its first page (pdftoppm)
//   snapshot FILE           under GTK with a modeless dialog open: the screen
//                           under the main window, the dialog over it
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zevo::editor {

class EditorFrontEnd;

// The whole of WORD read as a decimal number; nothing when it is not one.
std::optional<long> script_number(const std::string& word);

// Runs the step of words W when it is one of those above: true when it was,
// with PROBLEM set when it failed.
bool search_print_step(EditorFrontEnd& front_end, const std::vector<std::string>& w, std::string& problem);

}  // namespace zevo::editor
