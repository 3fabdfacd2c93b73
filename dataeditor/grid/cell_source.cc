// The grid's reader of the working file. SEAM (editor-grid-view, data
// matrix): until the data matrix's calls are merged in, the names come from
// the channel's dictionary records and the cells from the data manager's
// view, numbers in a plain fixed form; the data matrix replaces this.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dataeditor/editor_seams.h"
#include "dataeditor/grid/grid_window.h"
#include "platform/zevolink/zevolink.h"

namespace zevo::grid {
namespace {

class SharedDictionarySource final : public CellSource {
 public:
  bool name(std::int32_t column, std::string& name) override {
    const std::uint8_t* r = record(column);
    name = r ? std::string(reinterpret_cast<const char*>(r + LINK_REC_NAME)).substr(0, 8) : "var";
    return true;
  }
  bool column_width(std::int32_t column, std::int32_t& characters) override {
    const std::uint8_t* r = record(column);
    characters = 8;
    if (!r) return true;
    const std::int32_t n = static_cast<std::int32_t>(std::strlen(reinterpret_cast<const char*>(r + LINK_REC_NAME)));
    characters = string_width(r) > 0 ? std::min(string_width(r), 16) : std::clamp<int>(r[LINK_REC_PRINT + 1], 1, 40);
    if (characters < n) characters = n;
    return true;
  }
  bool alignment(std::int32_t column, std::int32_t& alignment) override {
    const std::uint8_t* r = record(column);
    alignment = r && string_width(r) > 0 ? 0 : 1;
    return true;
  }
  bool cell_text(std::int32_t column, std::int32_t row, const char*& text) override {
    text = text_;
    text_[0] = '\0';
    const EditorInstance* e = instance();
    const std::uint8_t* r = record(column);
    if (!e || !r || row < 1 || row > e->case_count) return true;
    std::int32_t position = 0;
    std::memcpy(&position, r + LINK_REC_POSITION, 4);
    std::snprintf(text_, sizeof text_, ".");
    const std::int32_t width = string_width(r);
    if (width > 0) {
      char bytes[256] = {};
      if (manager::fdm_get(seam::data_view(), row, position, std::min(width, 255), bytes) == 0)
        std::snprintf(text_, sizeof text_, "%s", bytes);
      return true;
    }
    double value = 0;
    if (manager::fdm_get(seam::data_view(), row, position, 8, &value) == 0 && value > -1.7976931348623157e308)
      std::snprintf(text_, sizeof text_, "%.*f", std::min<int>(r[LINK_REC_PRINT + 2], 16), value);
    return true;
  }
  void set_view(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  bool filtered_out(std::int32_t row) override {
    return manager::fdm_selection_active() && !manager::fdm_case_selected(seam::data_view(), row);
  }

 private:
  static const std::uint8_t* record(std::int32_t column) {
    const EditorInstance* e = instance();
    return e && column >= 1 && column <= e->variable_count ? link_variable_record(1, column) : nullptr;
  }
  static std::int32_t string_width(const std::uint8_t* r) {
    std::int16_t width = 0;
    std::memcpy(&width, r + LINK_REC_WIDTH, 2);
    return width;
  }
  char text_[260] = {};
};

SharedDictionarySource shared_source;
CellSource* chosen = nullptr;

}  // namespace

CellSource& cell_source() { return chosen ? *chosen : shared_source; }
void set_cell_source(CellSource* source) { chosen = source; }

}  // namespace zevo::grid
