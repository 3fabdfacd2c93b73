// The grid's reader of the working file: the data matrix, through its
// reporting wrappers (a failure has shown its numbered box already). With no
// data matrix the grid shows empty columns named "var".
#include "dataeditor/grid/grid_window.h"
#include "dataeditor/manager/data_manager.h"
#include "dataeditor/matrix/data_matrix.h"

namespace zevo::grid {
namespace {

// Answers the grid's questions about names, widths, alignments and cell texts from the data
// matrix, which is looked up anew on each call because there may be none. Without a matrix the
// answers are defaults and count as success; false means that a read failed. The grid reaches this
// object through cell_source, unless set_cell_source has put another in its place.
class DataMatrixSource final : public CellSource {
 public:
  bool name(std::int32_t column, std::string& name) override {
    const char* text = nullptr;
    matrix::DataMatrix* d = matrix::the_matrix();
    if (!d) {
      name = "var";
      return true;
    }
    if (matrix::reported::name(d, column, &text) != 0) return false;
    name = text ? text : "";
    return true;
  }
  bool column_width(std::int32_t column, std::int32_t& characters) override {
    matrix::DataMatrix* d = matrix::the_matrix();
    // Set before the call, so that 8 characters is the answer when there is no matrix.
    characters = 8;
    return !d || matrix::reported::column_width(d, column, &characters) == 0;
  }
  bool alignment(std::int32_t column, std::int32_t& alignment) override {
    matrix::DataMatrix* d = matrix::the_matrix();
    alignment = 1;
    return !d || matrix::reported::alignment(d, column, &alignment) == 0;
  }
  bool cell_text(std::int32_t column, std::int32_t row, const char*& text) override {
    matrix::DataMatrix* d = matrix::the_matrix();
    text = "";
    if (!d) return true;
    const char* shown = nullptr;
    if (matrix::reported::cell_text(d, column, row, 1, 1, &shown) != 0) return false;
    text = shown ? shown : "";
    return true;
  }
  void set_view(std::int32_t c1, std::int32_t c2, std::int32_t r1, std::int32_t r2) override {
    if (matrix::DataMatrix* d = matrix::the_matrix()) matrix::reported::set_view(d, c1, c2, r1, r2);
  }
  bool filtered_out(std::int32_t row) override {
    matrix::DataMatrix* d = matrix::the_matrix();
    // The order matters: the matrix is asked about the row only when it exists and a selection is
    // active.
    return d && manager::fdm_selection_active() && !matrix::dmm_case_selected(d, row);
  }
};

DataMatrixSource matrix_source;
CellSource* chosen = nullptr;

}  // namespace

CellSource& cell_source() { return chosen ? *chosen : matrix_source; }
// Null goes back to the matrix source. The pointer is kept, not owned, so the source must outlive
// its use.
void set_cell_source(CellSource* source) { chosen = source; }

}  // namespace zevo::grid
