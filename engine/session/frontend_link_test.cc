// The exported wrappers of the front-end link, called from inside a running
// session as a procedure library would call them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "frontend/scripted_front_end.h"
#include "platform/win/message_queue.h"
#include "zevo/frontend_link.h"
#include "zevo/session.h"

namespace zevo {
namespace {

using frontend::Message;
using frontend::ScriptedFrontEnd;

// Runs BODY once inside a session, from the first get of the job loop, and
// then ends the session.
void inside_session(ScriptedFrontEnd& fe, const std::function<void()>& body) {
  bool done = false;
  fe.on_get = [&](std::int32_t) {
    // The flag is set before the body runs because the body's own IPCGET calls come back through
    // this hook; set afterwards, they would start the body again.
    if (!done) {
      done = true;
      body();
      MSEXIT(nullptr);  // the job must not go on reading
    }
  };
  fe.run();
  // A fatal assertion leaves only this helper, so the caller's checks still run after a failure
  // here.
  ASSERT_TRUE(done);
}

TEST(FrontEndLink, IpcmsgSendsTheTextWithoutTerminator) {
  ScriptedFrontEnd fe;
  inside_session(fe, [] {
    std::int32_t type = IPCT_NOTE;
    // IPCMSG takes the length from strlen, so this sends a message of length 0 and the next one
    // sends 5 bytes.
    IPCMSG(&type, "");
    IPCMSG(&type, "hello");
  });
  auto notes = fe.of_type(IPCT_NOTE);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_TRUE(notes[0].data.empty());
  EXPECT_EQ(notes[1].text(), "hello");
  EXPECT_EQ(notes[1].flags, 0);
  EXPECT_EQ(notes[1].extra, -1);
  const Message& end = fe.messages.back();
  EXPECT_EQ(end.type, IPCT_END);
  EXPECT_TRUE(end.data.empty());
}

TEST(FrontEndLink, IpcputAndIpcgetPassEverythingThrough) {
  ScriptedFrontEnd fe;
  // 42 differs from the 1 that IPCPUT gives when no callback is stored, so seeing it proves the
  // callback's own result came back.
  fe.put_result = 42;
  fe.queue_answer(IPCT_ATTN, {0, {}});
  // The first member is what get returns, here 3. Nothing is queued for IPCT_STOP, so that get
  // must answer 1.
  fe.queue_answer(IPCT_DATA, {3, {}});
  std::int32_t put_result = 0;
  std::int32_t attn = -1;
  std::int32_t data = -1;
  std::int32_t stop = -1;
  inside_session(fe, [&] {
    std::int32_t type = IPCT_ODOMETER;
    std::int32_t flags = 0;
    std::int32_t length = 3;
    std::int32_t extra = 0;
    put_result = IPCPUT(&type, &flags, &length, "1,0", &extra);
    char buffer[2000];
    type = IPCT_ATTN;
    attn = IPCGET(&type, &length, buffer, &extra);
    type = IPCT_DATA;
    data = IPCGET(&type, &length, buffer, &extra);
    type = IPCT_STOP;
    stop = IPCGET(&type, &length, buffer, &extra);
  });
  EXPECT_EQ(put_result, 42);
  auto odometer = fe.of_type(IPCT_ODOMETER);
  ASSERT_EQ(odometer.size(), 1u);
  EXPECT_EQ(odometer[0].text(), "1,0");
  EXPECT_EQ(odometer[0].extra, 0);
  EXPECT_EQ(attn, 0);
  EXPECT_EQ(data, 3);
  EXPECT_EQ(stop, 1) << "nothing queued is answered with nothing";
}

TEST(FrontEndLink, SettingsResetsAndFlushes) {
  ScriptedFrontEnd fe;
  // With a yield callback stored, each YIELDQQ is counted in fe.yields instead of draining the
  // message queue.
  fe.own_yield = true;
  fe.setting_answer = 1;
  std::int16_t accepted = 0;
  int resets = 0, yields = 0;  // those of the body; start-up resets and yields too
  inside_session(fe, [&] {
    // Both counters hold the starting count first and the difference at the end: 2 before and 3
    // after leaves 1.
    resets = fe.resets;
    yields = fe.yields;
    std::int16_t code = 250;
    accepted = IPCTXT(&code, "DECIMAL", "COMMA");
    IPCRST();
    std::int16_t n = 2;
    FLUSHIPCQUEUES(&n);
    resets = fe.resets - resets;
    yields = fe.yields - yields;
  });
  EXPECT_EQ(accepted, 1);
  ASSERT_EQ(fe.settings.size(), 1u);
  EXPECT_EQ(fe.settings[0].first, 250);
  EXPECT_EQ(fe.settings[0].second, "DECIMAL=COMMA");
  EXPECT_EQ(resets, 1);
  // Flushes are compared whole, not as a difference, so the session itself must make none.
  EXPECT_EQ(fe.flushes, (std::vector<std::int16_t>{2}));
  EXPECT_GE(yields, 2) << "reset and flush both yield";
}

TEST(FrontEndLink, YieldDispatchesTheTaskQueueWithoutWaiting) {
  ScriptedFrontEnd fe;
  int dispatched = 0;
  inside_session(fe, [&] {
    YIELDQQ();  // empty queue: returns at once
    // One YIELDQQ must run all three, since the yield loops until the queue reports nothing left.
    for (int i = 0; i < 3; ++i) win::post_task_message([&] { ++dispatched; });
    YIELDQQ();
  });
  EXPECT_EQ(dispatched, 3);
  EXPECT_FALSE(win::peek_and_dispatch_message());
}

TEST(FrontEndLink, OwnYieldReplacesTheQueue) {
  ScriptedFrontEnd fe;
  fe.own_yield = true;
  int dispatched = 0;
  int yields = 0;
  inside_session(fe, [&] {
    yields = fe.yields;
    win::post_task_message([&] { ++dispatched; });
    const int before = fe.yields;
    YIELDQQ();
    yields = fe.yields - before;
  });
  EXPECT_EQ(yields, 1);
  EXPECT_EQ(dispatched, 0);
  // The posted message outlives the session and refers to the local counter, so it is run here,
  // after the check for 0 and while the counter still exists.
  while (win::peek_and_dispatch_message()) {
  }
}

}  // namespace
}  // namespace zevo
