// The session file, written as the game goes.
#include "session/recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "archive/paths.h"
#include "version.h"

namespace session {

// Writes a session to disk while it is played, one flushed line an item. open comes first, as
// write drops items while there is no file. event, window, tick, draw, probe and step each fill a
// SessionItem and pass it to write, which keeps the times in order and notes that the current step
// has content. After one failed put, write drops everything that follows.
bool Recorder::open(const std::string& path, std::string& error) {
  path_ = std::filesystem::path(reinterpret_cast<const char8_t*>(path.c_str()));
  // Cleared so that an older error is not given as the reason below.
  errno = 0;
  out_.reset(archive::open_file(path_, "wb"));
  if (!out_) {
    error = "cannot record the session to " + archive::shown_name(path_) + ": " +
            (errno != 0 ? std::strerror(errno) : "it cannot be created");
    return false;
  }
  put(session_header(FM_VERSION));
  return true;
}

void Recorder::put(const std::string& text) {
  // fputs may only fill the buffer, so a full disk may show first in fflush; both are checked.
  if (std::fputs(text.c_str(), out_.get()) < 0 || std::fflush(out_.get()) != 0) {
    // The disk is full or gone: said once, and the game plays on unrecorded.
    failed_ = true;
    std::fprintf(stderr, "fruit-machine: recording stopped: cannot write to %s\n",
                 archive::shown_name(path_).c_str());
  }
}

void Recorder::write(SessionItem item, int64_t us) {
  if (!out_ || failed_) {
    return;
  }
  // read_session refuses a time that goes back: an item at 900 after one at 1000 is written at
  // 1000. A tick keeps its real moment in at_us.
  item.us = std::max(us, last_us_);
  last_us_ = item.us;
  // A step does not count as content itself, or each idle step would bring on another.
  pending_ = pending_ || item.what != SessionItem::What::step;
  put(session_line(item) + '\n');
}

void Recorder::event(const input::RawEvent& e, int64_t us) {
  SessionItem item;
  item.event = e;
  write(item, us);
}

void Recorder::window(int width, int height, int64_t us) {
  SessionItem item;
  item.what = SessionItem::What::window;
  item.width = width;
  item.height = height;
  write(item, us);
}

void Recorder::tick(int timer, int64_t at_us, int64_t us) {
  SessionItem item;
  item.what = SessionItem::What::tick;
  item.timer = timer;
  item.at_us = at_us;
  write(item, us);
}

void Recorder::draw(int bound, int value, int64_t us) {
  SessionItem item;
  item.what = SessionItem::What::draw;
  item.bound = bound;
  item.value = value;
  write(item, us);
}

void Recorder::probe(bool inside, int64_t us) {
  SessionItem item;
  item.what = SessionItem::What::probe;
  item.value = inside ? 1 : 0;
  write(item, us);
}

void Recorder::step(int64_t us) {
  if (!pending_) {
    return;
  }
  SessionItem item;
  item.what = SessionItem::What::step;
  write(item, us);
  pending_ = false;
}

}  // namespace session
