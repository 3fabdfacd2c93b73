// The print dialog and the current printer: the dialog chooses a PDF file
// and the copies; the device contexts of zevopress.cc are opened on that
// file. Queued answers come first under both back ends (scripted sessions
// and tests); under GTK a person gets a file chooser with a copies field.
#include <gtk/gtk.h>

#include <algorithm>
#include <deque>
#include <string>

#include "platform/toolkit/toolkit_driver.h"
#include "platform/win/code_pages.h"
#include "platform/zevopress/press_state.h"
#include "platform/zevopress/zevopress.h"

namespace zevo::press {
namespace {

struct Answer {
  std::string path;
  int16_t copies = 1;
};

std::deque<Answer> queued;
std::string printer;  // the file the last dialog chose, empty: none
int16_t copies = 1;

int16_t clamp_copies(long n) { return static_cast<int16_t>(std::clamp<long>(n, 1, 999)); }

// The file chooser of the GTK back end; false when cancelled.
bool ask_person(const char* title, Answer& answer) {
  GtkWidget* d = gtk_file_chooser_dialog_new("Print", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE,
                                             "_Cancel", GTK_RESPONSE_CANCEL, "_Print",
                                             GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(d);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // The dialog opens in the current folder, where a session's files are.
  gchar* here = g_get_current_dir();
  gtk_file_chooser_set_current_folder(chooser, here);
  g_free(here);
  std::string name = title && *title ? win::cp1252_to_utf8(title) : std::string("Untitled");
  const std::size_t slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  gtk_file_chooser_set_current_name(chooser, (name + ".pdf").c_str());
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, "PDF files");
  gtk_file_filter_add_pattern(filter, "*.pdf");
  gtk_file_chooser_add_filter(chooser, filter);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* spin = gtk_spin_button_new_with_range(1, 999, 1);
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), copies);
  gtk_box_pack_start(GTK_BOX(box), gtk_label_new_with_mnemonic("C_opies:"), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), spin, FALSE, FALSE, 0);
  gtk_widget_show_all(box);
  gtk_file_chooser_set_extra_widget(chooser, box);
  const bool chosen = gtk_dialog_run(GTK_DIALOG(d)) == GTK_RESPONSE_ACCEPT;
  if (chosen) {
    gchar* file = gtk_file_chooser_get_filename(chooser);
    if (file) answer.path = file;
    g_free(file);
    answer.copies = clamp_copies(gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(spin)));
  }
  gtk_widget_destroy(d);
  return chosen && !answer.path.empty();
}

}  // namespace
}  // namespace zevo::press

using namespace zevo::press;

extern "C" {

int16_t press_print_dialog(const char* title) {
  Answer answer;
  if (!queued.empty()) {
    answer = queued.front();
    queued.pop_front();
  } else {
    const char* backend = tk_backend();
    if (!backend || std::string(backend) != "gtk" || !ask_person(title, answer)) return 0;
  }
  printer = answer.path;
  copies = answer.copies;
  return 1;
}

int16_t press_copies(void) { return copies; }

PRESS_DC press_printer_dc(void) {
  if (printer.empty() && !queued.empty()) {
    printer = queued.front().path;
    copies = queued.front().copies;
    queued.pop_front();
  }
  if (printer.empty()) return 0;
  return reinterpret_cast<PRESS_DC>(open_device(printer));
}

void press_queue_answer(const char* path, int16_t n) {
  if (!path || !*path) return;
  queued.push_back(Answer{path, clamp_copies(n)});
}

void press_reset(void) {
  queued.clear();
  printer.clear();
  copies = 1;
}

}  // extern "C"
