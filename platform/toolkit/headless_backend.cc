// The headless back end: no display. Events come from the caller, metrics are
// fixed (a font of s points: characters round(7s/9) pixels wide, ascent
// round(11s/9), descent round(3s/9), leading round(2s/9); 96 pixels per
// inch), boxes and dialogs take queued answers, and snapshots compose the
// backing surfaces.
#include <cmath>

#include "platform/toolkit/core.h"
#include "platform/toolkit/snapshot.h"

namespace zevo::toolkit {
namespace {

int scaled(int size, int factor) { return static_cast<int>(std::lround(size * factor / 9.0)); }

class HeadlessBackend final : public Backend {
 public:
  const char* name() const override { return "headless"; }
  bool open() override { return true; }
  bool iterate(bool) override { return false; }

  FontMetrics metrics(const TK_FONT_DESC& font) override {
    int s = font.size > 0 ? font.size : 9;
    return {scaled(s, 7), scaled(s, 11), scaled(s, 3), scaled(s, 2)};
  }
  int text_width(const TK_FONT_DESC& font, const std::string&, int length) override {
    return metrics(font).char_width * length;
  }

  // Queued answers are taken by the core; what is left gets the default.
  int box(const char*, const std::string&, const std::string&, const std::vector<std::string>&,
          bool) override {
    return 0;
  }
  bool font_dialog(Window*, TK_FONT_DESC&) override { return false; }

  std::optional<std::string> clipboard_get_text() override {
    auto& board = Core::get().clipboard;
    auto it = board.find("");
    if (it == board.end()) return std::nullopt;
    return it->second;
  }
  bool owns_text_clipboard() const override { return true; }

  bool frame(Window& w, TK_RCT& rct) override {
    int x = 0, y = 0;
    Window* at = &w;
    while (at && !at->is_top_level()) {
      x += at->rect.left;
      y += at->rect.top;
      at = Core::get().find(at->parent, false);
    }
    rct = TK_RCT{static_cast<int16_t>(y), static_cast<int16_t>(x),
                 static_cast<int16_t>(y + w.height()), static_cast<int16_t>(x + w.width())};
    return true;
  }

  bool snapshot(Window& w, const std::string& path) override {
    return compose_snapshot(w, path);
  }
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace zevo::toolkit
