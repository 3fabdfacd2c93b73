// The fixture of the window's tests: the editor's main window with a menu
// bar on the headless toolkit with the engine's conversions, engine events by number, variables of
// dictionary 1, and the lines that reach the engine.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dataeditor/editor_instance.h"
#include "dataeditor/editor_test_events.h"
#include "dataeditor/window/command_queue.h"
#include "dataeditor/manager/data_manager.h"
#include "dataeditor/window/editor_window.h"
#include "platform/toolkit/toolkit_driver.h"
#include "platform/zevohub/zevohub.h"
#include "platform/zevolink/zevolink.h"
#include "platform/zevomem/zevomem.h"
#include "zevo/conversion.h"

namespace zevo::grid {

class WindowTest : public ::testing::Test {
 protected:
  static constexpr std::int16_t kMenuBar = 3100;
  void SetUp() override {
    static const TK_MENU_RES items[] = {
        {0, 0, "File", 0},        {10005, 1, "Save", 'S'},    {10006, 1, "Save As", 0},
        {10009, 1, "Print", 0},   {0, 0, "Edit", 0},          {10020, 1, "Undo", 'Z'},
        {10021, 1, "Cut", 'X'},   {10022, 1, "Copy", 'C'},    {10024, 1, "Paste", 'V'},
        {10025, 1, "Clear", 0},   {0, 0, "Data", 0},          {11702, 1, "Define", 0},
        {11704, 1, "Other", 0},   {11705, 1, "Insert Variable", 0}, {11706, 1, "Insert Case", 0},
    };
    ASSERT_EQ(tk_start("headless"), 0);
    tk_register_menubar(kMenuBar, items, static_cast<std::int16_t>(std::size(items)));
    link::reset();
    forget_instance();
    // The engine's conversions, as zevoedit gives them (same process).
    manager::set_conversions(OBOCV, OBICV);
    de_undo_set(0, nullptr);
    hub_set_box_observer(observe);
    tk_set_box_observer([](const char* kind, const char*, const char* text) {
      boxes().push_back(std::string(kind) + " " + text);
    });
    boxes().clear();
    TK_RCT r{0, 0, 480, 640};
    main_ = _CREATE_WINDOW(W_DOC, &r, "", kMenuBar, 0, 0, TK_EM_ALL,
                           [](TK_WINDOW w, TK_EVENT* ev) { return _UIEVMAIN(w, ev, nullptr); }, 0);
    tk_set_client_size(main_, 640, 480);
    for (int i = 0; i < 5; ++i) tk_pump(0);
    ASSERT_NE(instance(), nullptr);
  }
  void TearDown() override {
    mem_fail_allocation(0);
    de_undo_set(0, nullptr);
    tk_stop();
    forget_instance();
    hub_set_box_observer(nullptr);
    tk_set_box_observer(nullptr);
  }
  static std::vector<std::string>& boxes() {
    static std::vector<std::string> seen;
    return seen;
  }
  static void observe(const char* kind, int32_t number, const char* text, int) {
    boxes().push_back(std::string(kind) + " " + std::to_string(number) + " " + text);
  }
  CommandQueue& q() { return instance()->queue; }
  void send(int number, std::vector<std::uint8_t> data = {}) { send_engine_event(main_, number, std::move(data)); }
  void command(std::int16_t tag) {
    TK_EVENT ev{};
    ev.type = E_COMMAND;
    ev.v.cmd.tag = tag;
    _UIEVMAIN(main_, &ev, nullptr);
  }
  static std::vector<std::uint8_t> word(std::int32_t v) {
    std::vector<std::uint8_t> d(4);
    std::memcpy(d.data(), &v, 4);
    return d;
  }
  // Variable NUMBER reported by the engine: dictionary 1 of the channel
  // and the editor's count (width 0 numeric, at word position ENTRY).
  void add_variable(const char* name, std::int32_t entry, int width) {
    std::vector<std::uint8_t> d(56, 0);
    d[0] = 1;
    std::memcpy(&d[1], name, std::min<std::size_t>(std::strlen(name), 8));
    d[10] = static_cast<std::uint8_t>(width);
    std::memcpy(&d[12], &entry, 4);
    d[16] = 5;
    d[17] = 8;
    d[18] = 2;
    d.push_back(0);
    link::dictionary_record(1, d.data(), d.size(), false);
    std::vector<std::uint8_t> added(5, 0);
    added[0] = 1;
    const std::int32_t number = link_dict_count(1, 0);
    std::memcpy(added.data() + 1, &number, 4);
    send(INTRADICADD, added);
  }
  // State of menu item TAG: bit 0 enabled; its text into TEXT.
  int menu(std::int16_t tag, std::string* text = nullptr) {
    char buffer[130] = {};
    const int state = tk_menu_state(main_, tag, buffer, sizeof buffer);
    if (text) *text = buffer;
    return state;
  }
  bool enabled(std::int16_t tag) { return (menu(tag) & 1) != 0; }
  // The lines that reach the engine: "text|request|last".
  static std::vector<std::string> taken() {
    std::vector<std::string> out;
    link::QueuedLine l;
    while (link::take_line(l)) out.push_back(l.text + "|" + std::to_string(l.request) + (l.last ? "|last" : ""));
    return out;
  }
  // The texts alone.
  static std::vector<std::string> sent() {
    std::vector<std::string> out;
    link::QueuedLine l;
    while (link::take_line(l)) out.push_back(l.text);
    return out;
  }
  std::vector<std::string> queued() {
    std::vector<std::string> out;
    for (int i = 0; i < cq_line_count(q()); ++i) out.push_back(cq_line(q(), i));
    return out;
  }
  TK_WINDOW main_ = 0;
};

}  // namespace zevo::grid
