// The pending-transformations question; see pending_dialog.h. Run sends
// "execute." on the data matrix's own request; a failed send keeps the
// dialog open (the matrix reports why) so that the user can cancel.
#include "dataeditor/window/pending_dialog.h"

#include "dataeditor/editor_instance.h"
#include "dataeditor/matrix/data_matrix.h"
#include "platform/zevohub/zevohub.h"

namespace zevo::grid {
namespace {

bool armed = false;

void close_question(TK_WINDOW dialog) {
  if (!armed) return;
  armed = false;
  _CLOSE_WINDOW(dialog);
}

}  // namespace

void arm_pending_transformations() { armed = true; }

bool pending_question_armed() { return armed; }

void ask_pending_transformations() {
  const EditorInstance* e = instance();
  if (!e || e->mode != 2 || !armed) return;
  de_open_dialog(W_DBOX, kPendingDialog, _UIPROC_PEND_TRANSFORM, 0);
}

}  // namespace zevo::grid

using namespace zevo::grid;

extern "C" long _UIPROC_PEND_TRANSFORM(TK_WINDOW win, TK_EVENT* ev) {
  if (!ev) return 0;
  if (ev->type == E_CLOSE) {
    close_question(win);
  } else if (ev->type == E_CONTROL && ev->v.ctl.notice == TK_NOTICE_PRESSED) {
    switch (ev->v.ctl.id) {
      case kPendingRun:
        if (matrix::dmm_send_command(matrix::the_matrix(), "execute.") == 0) close_question(win);
        break;
      case kPendingCancel:
        close_question(win);
        break;
      case kPendingHelp:
        hub_help(kPendingDialog);
        break;
      default:
        break;
    }
  }
  return 0;
}
