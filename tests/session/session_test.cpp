// Session files: every item written and read back unchanged, and each kind of bad file refused
// with one message naming its line.
#include "session/session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace session {

using input::EventKind;
using input::kKeyPadEnter;
using input::kModShift;
using input::kModSystem;
using input::RawEvent;
using input::WheelUnit;

namespace {

// Sets only the time and the event, so `what` keeps its default; the window, draw, tick, probe and
// step items in the test below set it themselves.
SessionItem event_item(int64_t us, RawEvent e) {
  SessionItem item;
  item.us = us;
  item.event = e;
  return item;
}

// Writes a header and one line per item, reads the text back and compares field by field. The
// times never fall from one item to the next, because the reader refuses a time that goes back;
// equal times, such as the two items at 20, are allowed.
TEST(Session, EveryItemReadsBackAsItWasWritten) {
  std::vector<SessionItem> items;
  RawEvent e;
  e.kind = EventKind::mouse_move;
  e.x = -30;
  e.y = 700;
  // The largest 32-bit unsigned value, so a reader that went through a signed 32-bit number would
  // fail here.
  e.ms = 4294967295u;
  items.push_back(event_item(0, e));
  // Each new kind starts from a fresh event. The loop at the end compares every field whatever the
  // kind, so a leftover value that the item's line does not carry would come back as the default
  // and fail.
  e = RawEvent{};
  e.kind = EventKind::mouse_down;
  e.x = 399;
  e.y = 599;
  e.button = 3;
  e.clicks = 2;
  e.ms = 12;
  items.push_back(event_item(10, e));
  e = RawEvent{};
  e.kind = EventKind::mouse_up;
  e.button = 5;
  items.push_back(event_item(11, e));
  e = RawEvent{};
  e.kind = EventKind::wheel;
  e.wheel = 1.0 / 3;  // a high-resolution wheel's third of a notch, to the last bit
  items.push_back(event_item(20, e));
  e.unit = WheelUnit::counted;
  e.wheel = -3;
  items.push_back(event_item(20, e));
  for (WheelUnit unit : {WheelUnit::pixel, WheelUnit::line, WheelUnit::page}) {
    e.unit = unit;  // a page's report as the browser gave it
    // This is -(4 + 1/4096), exact in binary but needing 13 significant decimal digits, so a
    // writer that rounds to fewer would change it.
    e.wheel = -4.000244140625;
    items.push_back(event_item(21, e));
  }
  e = RawEvent{};
  e.kind = EventKind::key_down;
  e.key = kKeyPadEnter;
  e.scancode = 88;
  e.mods = kModShift | kModSystem;
  e.repeat = true;
  items.push_back(event_item(30, e));
  e = RawEvent{};
  e.kind = EventKind::touch_down;
  e.finger = 2;
  e.x = 129;
  e.y = 500;
  e.css_y = 412.3456789012345;
  items.push_back(event_item(40, e));
  e.kind = EventKind::touch_move;
  // The finger number stays 2 from the touch down, while the position is cleared: a value left
  // here would have to survive the round trip too.
  e.x = e.y = 0;
  e.css_y = -0.1;
  items.push_back(event_item(41, e));
  e.kind = EventKind::touch_up;
  e.css_y = 0;
  items.push_back(event_item(42, e));
  e.kind = EventKind::touch_cancel;
  items.push_back(event_item(43, e));
  SessionItem other;
  other.us = 50;
  other.what = SessionItem::What::window;
  other.width = 500;
  other.height = 750;
  items.push_back(other);
  other = SessionItem{};
  other.us = 60;
  other.what = SessionItem::What::draw;
  other.bound = 24;
  // The highest draw that is accepted, since a draw must lie in 0..bound-1; the bad files below
  // try 24 and -1.
  other.value = 23;
  items.push_back(other);
  other = SessionItem{};
  other.us = 70;
  other.what = SessionItem::What::tick;
  other.timer = 2;
  // Differs from the item's own time of 70, so a reader that mixed up the two times would be
  // caught.
  other.at_us = 65;
  items.push_back(other);
  other = SessionItem{};
  other.us = 70;
  other.what = SessionItem::What::probe;
  other.value = 1;
  items.push_back(other);
  other = SessionItem{};
  other.us = 80;
  other.what = SessionItem::What::step;
  items.push_back(other);

  // session_line gives a line without its end, so the newline is added here. The last item needs
  // it too: a final line without one is refused as cut short.
  std::string text = session_header("9.8.7");
  for (const SessionItem& item : items) {
    text += session_line(item) + "\n";
  }
  Session read;
  std::string error;
  ASSERT_TRUE(read_session(text, read, error)) << error << "\n" << text;
  EXPECT_EQ(read.program, "9.8.7");
  // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(read.items.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const SessionItem& a = items[i];
    const SessionItem& b = read.items[i];
    SCOPED_TRACE(session_line(a));
    // Equal text alone would not be enough: a field that the writer leaves out is missing from
    // both lines, and only the field comparisons below show the loss.
    EXPECT_EQ(session_line(b), session_line(a)) << "written again, the line must not change";
    EXPECT_EQ(b.what, a.what);
    EXPECT_EQ(b.us, a.us);
    EXPECT_EQ(b.event.kind, a.event.kind);
    EXPECT_EQ(b.event.ms, a.event.ms);
    EXPECT_EQ(b.event.x, a.event.x);
    EXPECT_EQ(b.event.y, a.event.y);
    EXPECT_EQ(b.event.button, a.event.button);
    EXPECT_EQ(b.event.clicks, a.event.clicks);
    EXPECT_EQ(b.event.wheel, a.event.wheel) << "a wheel amount must come back to the last bit";
    EXPECT_EQ(b.event.unit, a.event.unit);
    EXPECT_EQ(b.event.key, a.event.key);
    EXPECT_EQ(b.event.scancode, a.event.scancode);
    EXPECT_EQ(b.event.mods, a.event.mods);
    EXPECT_EQ(b.event.repeat, a.event.repeat);
    EXPECT_EQ(b.event.finger, a.event.finger);
    EXPECT_EQ(b.event.css_y, a.event.css_y) << "a finger's height must come back to the last bit";
    EXPECT_EQ(b.width, a.width);
    EXPECT_EQ(b.height, a.height);
    EXPECT_EQ(b.timer, a.timer);
    EXPECT_EQ(b.at_us, a.at_us);
    EXPECT_EQ(b.bound, a.bound);
    EXPECT_EQ(b.value, a.value);
  }
}

TEST(Session, BadFilesAreRefusedNamingTheLine) {
  const std::string head = "fruit-machine session 1\nprogram 1.0.0\n";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  // Each text has one fault, so the expected message does not depend on the order of the reader's
  // checks. The exception is the file cut short: "20 move 3" also has too few values, but the
  // missing line end must be what is reported.
  const std::vector<Case> cases = {
      {"an empty file", "", "line 0: the file is empty: no session in it"},
      {"another kind of file", "P5 400 600\n", "line 1: not a fruit-machine session"},
      {"a newer format", "fruit-machine session 2\n", "line 1: a session of format 2, which"},
      {"cut short inside a line", head + "10 move 3 4 0\n20 move 3", "line 4: the line ends"},
      {"an unknown item", head + "10 jump 3\n", "line 3: unknown item \"jump\""},
      {"too few values", head + "10 down 3 4 1\n", "line 3: \"down\" takes 5 values, not 3"},
      {"a value that is no number", head + "10 move 3 four 0\n", "line 3: \"move\" has a value"},
      {"a time going back", head + "10 move 1 1 0\n5 move 2 2 0\n",
       "line 4: the time goes back from 10 to 5"},
      {"no time", head + "move 1 1 0\n", "line 3: \"move\" is not a time in microseconds"},
      {"a draw out of range", head + "10 draw 24 24\n", "line 3: a draw of 24 below 24 is out"},
      {"a negative draw", head + "10 draw 4 -1\n", "line 3: a draw of -1 below 4 is out"},
      {"no such timer", head + "10 tick 3 10\n", "line 3: there is no Timer3"},
      {"a position beyond 32 bits", head + "10 move 1e12 1 0\n", "line 3: value 1 of \"move\""},
      {"a fraction of a pixel", head + "10 move 1.5 1 0\n", "line 3: value 1 of \"move\""},
      {"an infinite wheel", head + "10 wheel inf 0 0\n", "line 3: \"wheel\" has a value"},
      {"a wheel of no unit", head + "10 wheel 1 7 0\n", "line 3: a wheel's unit is 0"},
      {"a wheel of half a unit", head + "10 wheel 1 2.5 0\n",
       "line 3: value 2 of \"wheel\" is not a whole number"},
      {"a window of no size", head + "10 window 0 600\n", "line 3: a window of 0 x 600"},
  };
  for (const Case& c : cases) {
    Session s;
    std::string error;
    EXPECT_FALSE(read_session(c.text, s, error)) << c.what << ": read without complaint";
    // rfind with position 0 can match only at the start, so this is a prefix test: the line number
    // and the beginning of the message are fixed, and the wording after them is free to change.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": said \"" << error << "\"";
  }
}

TEST(Session, CommentsBlankLinesAndWindowsLineEndsAreRead) {
  const std::string text =
      "# a player's report\r\nfruit-machine session 1\r\n\r\n# the wheel\r\n"
      "5 wheel 1 0 3\r\n";
  Session s;
  std::string error;
  ASSERT_TRUE(read_session(text, s, error)) << error;
  ASSERT_EQ(s.items.size(), 1u);
  EXPECT_EQ(s.items[0].event.kind, EventKind::wheel);
  // The 3 stands directly before the carriage return, so this also shows that the line end does
  // not become part of the last value.
  EXPECT_EQ(s.items[0].event.ms, 3u);
}

}  // namespace
}  // namespace session
