// Writes the machine state and the two timers as one line of JSON.
#include "tools/sim/sim_report.h"

#include <array>
#include <type_traits>

namespace sim {

namespace {

// Builds one JSON object by appending to a single string: each member first writes its name
// through key(), then its value, and done() returns the text with the closing brace. state_json
// calls the members in the order the fields are to appear, since nothing here sorts them or looks
// for duplicates. Names are written without escaping, so they must hold no quotes, backslashes or
// control characters.
class JsonObject {
 public:
  void number(const char* name, long long v) { key(name) += std::to_string(v); }
  void flag(const char* name, bool v) { key(name) += v ? "true" : "false"; }
  template <class T, size_t N>
  void list(const char* name, const std::array<T, N>& values) {
    std::string& out = key(name);
    out += '[';
    for (size_t i = 0; i < N; ++i) {
      out += i == 0 ? "" : ",";
      // std::to_string would turn a bool into 1 or 0, so bool arrays take their own branch to come
      // out as JSON true and false.
      if constexpr (std::is_same_v<T, bool>) {
        out += values[i] ? "true" : "false";
      } else {
        out += std::to_string(values[i]);
      }
    }
    out += ']';
  }
  void timer(const char* name, const machine::WindowTimer& t) {
    std::string& out = key(name);
    out += "{\"enabled\":";
    out += t.enabled() ? "true" : "false";
    out += ",\"interval\":" + std::to_string(t.interval()) + "}";
  }
  std::string done() { return text_ + "}"; }

 private:
  // A length of 1 means only the opening brace is there, so the first name gets no comma. Returns
  // text_ itself, so the caller's appends land right after the colon.
  std::string& key(const char* name) {
    text_ += text_.size() == 1 ? "\"" : ",\"";
    text_ += name;
    text_ += "\":";
    return text_;
  }
  std::string text_ = "{";
};

}  // namespace

std::string state_json(const machine::Machine& m) {
  const machine::MachineState& s = m.state;
  JsonObject j;
  j.number("credits", s.credits);
  j.number("win", s.win);
  j.list("bets", s.bets);
  j.list("at_max", s.at_max);
  j.number("total_bet", s.total_bet);
  j.flag("armed", s.armed);
  j.flag("new_round", s.new_round);
  j.flag("busy", s.busy);
  j.number("lamp_pos", s.lamp_pos);
  j.number("lamp_steps", s.lamp_steps);
  j.number("lamp_ticks", s.lamp_ticks);
  j.number("lamp_speed", s.lamp_speed);
  j.number("target", s.target);
  j.number("odds_phase_a", s.odds_phase_a);
  j.number("odds_phase_b", s.odds_phase_b);
  j.number("odds_a", s.odds_a);
  j.number("odds_b", s.odds_b);
  j.number("bigsmall_pos", s.bigsmall_pos);
  j.number("bigsmall_choice", s.bigsmall_choice);
  j.number("double_ticks", s.double_ticks);
  j.number("double_speed", s.double_speed);
  j.number("mouse_x", s.mouse_x);
  j.number("mouse_y", s.mouse_y);
  j.timer("timer1", m.Timer1);
  j.timer("timer2", m.Timer2);
  return j.done();
}

}  // namespace sim
