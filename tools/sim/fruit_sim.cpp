// fruit-sim: the machine rules run headless on a virtual clock, driven by a script on stdin.
//
// Every event is printed as "T what", T being the virtual time in ms. See docs/fruit-sim.md
// for the commands and options.
#include <cstdint>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "machine/rules.h"
#include "machine/wheel.h"
#include "tools/sim/sim_report.h"
#include "tools/sim/sim_script.h"

namespace {

constexpr int kBadInput = 2;

// A script line that cannot run: a scripted draw that the rules cannot take, or a wait past
// the end of the virtual clock.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Cues and captions go to standard output as they happen; draws come from the given list first,
// then from a seeded generator.
class SimPorts : public machine::Ports {
 public:
  SimPorts(const machine::ManualClock& clock, std::vector<int> draws, uint32_t seed)
      : clock_(clock), draws_(std::move(draws)), generator_(seed) {}

  void play_cue(std::string_view name) override {
    std::cout << clock_.now / 1000 << " cue " << name << '\n';
  }
  void set_caption(std::string_view text) override {
    std::cout << clock_.now / 1000 << " caption " << text << '\n';
  }
  int random_below(int bound) override {
    if (next_ < draws_.size()) {
      const int value = draws_[next_++];
      if (value >= bound) {
        throw ScriptError("draw " + std::to_string(next_) + " of --draws is " +
                          std::to_string(value) + ", but the rules asked for a number below " +
                          std::to_string(bound));
      }
      return value;
    }
    std::uniform_int_distribution<int> below(0, bound - 1);
    return below(generator_);
  }

 private:
  const machine::ManualClock& clock_;
  std::vector<int> draws_;
  size_t next_ = 0;
  std::mt19937 generator_;
};

void print_usage(std::ostream& out) {
  out << "usage: fruit-sim [--seed S] [--draws N,N,...] < script\n"
         "  commands, one a line: move X Y | down X Y | up X Y | wheel D | dblclick |\n"
         "                        wait MS | stall MS | state   (blank lines and # comments are "
         "skipped)\n";
}

struct Options {
  uint32_t seed = 1;
  std::vector<int> draws;
};

// Returns an empty string when the options are good, else the reason.
std::string parse_options(int argc, char** argv, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg != "--seed" && arg != "--draws") {
      return "unknown option '" + arg + "'";
    }
    if (i + 1 >= argc) {
      return "option " + arg + " needs a value";
    }
    const std::string value = argv[++i];
    if (arg == "--draws") {
      std::string why = sim::parse_draws(value, opt.draws);
      if (!why.empty()) {
        return "--draws: " + why;
      }
      continue;
    }
    std::string why = sim::parse_seed(value, opt.seed);
    if (!why.empty()) {
      return "--seed: " + why;
    }
  }
  return {};
}

class Driver {
 public:
  explicit Driver(const Options& opt)
      : ports_(clock_, opt.draws, opt.seed), machine_(clock_, ports_) {}

  // As the game does after a successful start-up: start values, then the start-up cue.
  void start() {
    machine_.set_start_values();
    ports_.play_cue("R_21");
  }

  void run(const sim::Command& c) {
    const int x = static_cast<int>(c.a);
    const int y = static_cast<int>(c.b);
    switch (c.verb) {
      case sim::Verb::kNone:
        break;
      case sim::Verb::kMove:
        machine_.FormMouseMove(x, y);
        break;
      case sim::Verb::kDown:
        machine_.FormMouseDown(x, y);
        break;
      case sim::Verb::kUp:
        machine_.FormMouseUp();
        break;
      case sim::Verb::kWheel:
        // Wheel-up events have no handler: only the wheel-down ones are raised.
        for (int n = wheel_.feed(x); n < 0; ++n) {
          machine_.FormMouseWheelDown();
        }
        break;
      case sim::Verb::kDblClick:
        machine_.FormDblClick();
        break;
      case sim::Verb::kWait:
        wait(c.a);
        break;
      case sim::Verb::kStall:
        stall(c.a);
        break;
      case sim::Verb::kState:
        std::cout << clock_.now / 1000 << " state " << sim::state_json(machine_) << '\n';
        break;
    }
  }

 private:
  // The clock's end after `ms` more, or a refusal when that lies past the end of its range.
  int64_t clock_after(int64_t ms) const {
    const int64_t now_ms = clock_.now / 1000;
    if (ms > sim::kClockEndMs - now_ms) {
      throw ScriptError("waiting " + std::to_string(ms) + " ms at " + std::to_string(now_ms) +
                        " ms would take the virtual clock past its end, " +
                        std::to_string(sim::kClockEndMs) + " ms");
    }
    return (now_ms + ms) * 1000;
  }

  void print_tick(const machine::WindowTimer& t, int64_t at) {
    clock_.now = at;
    std::cout << at / 1000 << " tick " << (&t == &machine_.Timer1 ? "Timer1" : "Timer2") << '\n';
  }

  // Time passes: every tick due within the wait runs at its own due time, in time order.
  void wait(int64_t ms) {
    const int64_t until = clock_after(ms);
    machine_.timers().run_until(
        until, [this](const machine::WindowTimer& t, int64_t at) { print_tick(t, at); });
    clock_.now = until;
  }

  // The program is stopped for `ms`, then its loop wakes: the ticks that fell due meanwhile are
  // delivered as the game delivers them after a stall (one late tick of each timer, at once).
  void stall(int64_t ms) {
    const int64_t until = clock_after(ms);
    clock_.now = until;
    machine_.timers().deliver_due(
        until, [this](const machine::WindowTimer& t, int64_t at) { print_tick(t, at); });
    clock_.now = until;
  }

  machine::ManualClock clock_;
  SimPorts ports_;
  machine::Machine machine_;
  machine::WheelAccumulator wheel_;
};

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  Options opt;
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    print_usage(std::cout);
    return 0;
  }
  const std::string why = parse_options(argc, argv, opt);
  if (!why.empty()) {
    std::cerr << "fruit-sim: " << why << '\n';
    print_usage(std::cerr);
    return kBadInput;
  }
  Driver driver(opt);
  driver.start();
  std::string line;
  long line_no = 0;
  while (std::getline(std::cin, line)) {
    ++line_no;
    auto parsed = sim::parse_line(line);
    if (auto* error = std::get_if<std::string>(&parsed)) {
      std::cout.flush();
      std::cerr << "fruit-sim: line " << line_no << ": " << *error << '\n';
      return kBadInput;
    }
    try {
      driver.run(std::get<sim::Command>(parsed));
    } catch (const ScriptError& e) {
      std::cout.flush();
      std::cerr << "fruit-sim: line " << line_no << ": " << e.what() << '\n';
      return kBadInput;
    }
  }
  std::cout.flush();
  return 0;
}
