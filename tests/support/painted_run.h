#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "console/keyboard.h"
#include "console/keys.h"
#include "support/demo_like_catalogue.h"
#include "support/fakes.h"
#include "support/frame_limit.h"
#include "support/terminal_stream.h"
#include "vt/screen_painter.h"

namespace kasso::testing {

/// Keys given one at a time, as a user types them: a key is there only once a screen has
/// waited for it, and every wait first paints the screen, as the terminal does. The frames
/// painted are kept with the screens they painted; frame 0 is the one before the first key,
/// frame k the one after key k.
class PaintingKeys : public KeySource {
 public:
  PaintingKeys(const Screen& screen, std::string_view keys) : screen_(screen) {
    for (const KeyEvent& key : parseKeys(keys)) pending_.push_back(key);
  }

  std::optional<KeyEvent> nextKey() override {
    if (!released_ || pending_.empty()) return std::nullopt;
    released_ = false;
    KeyEvent key = pending_.front();
    pending_.pop_front();
    return key;
  }
  void waitForInput() override {
    frames_.push_back(painter_.paint(screen_));
    screens_.push_back(screen_);
    if (pending_.empty()) throw ScriptEnded{};
    released_ = true;
  }

  const std::vector<std::string>& frames() const { return frames_; }
  const std::vector<Screen>& screens() const { return screens_; }
  /// The bytes that paint the screen as it stands on a terminal whose contents are unknown.
  std::string fullRepaint() {
    painter_.invalidate();
    return painter_.paint(screen_);
  }

 private:
  const Screen& screen_;
  ScreenPainter painter_;
  std::deque<KeyEvent> pending_;
  bool released_ = false;
  std::vector<std::string> frames_;
  std::vector<Screen> screens_;
};

/// The program from its start on the catalogue "kasso.dat" with these bytes, the keys typed
/// one at a time until they are used up.
struct PaintedRun {
  World world;
  PaintingKeys keys;
  Keyboard keyboard{keys};

  PaintedRun(const std::string& catalogue, std::string_view typed) : keys(world.screen, typed) {
    world.files.files["kasso.dat"] = catalogue;
    Context ctx = world.with(keyboard);
    try {
      runProgram(ctx);
    } catch (const ScriptEnded&) {
    }
  }

  /// The first frame after which a terminal fed every frame so far does not show the screen
  /// painted, with what differs, or the first bytes no terminal should get; empty when every
  /// frame showed its screen.
  std::string framesNotShowingTheirScreens() const {
    TerminalStream terminal;
    for (std::size_t k = 0; k < keys.frames().size(); ++k) {
      terminal.feed(keys.frames()[k]);
      const std::string differences = terminal.differencesFrom(keys.screens()[k]);
      if (!differences.empty()) return "frame " + std::to_string(k) + ":\n" + differences;
    }
    terminal.finish();
    return terminal.violations().empty() ? "" : terminal.firstViolations();
  }

  /// Each frame's limit counted cell by cell (frame 0 on a terminal not known), from the
  /// terminal as the frames before it left it to the screen the frame painted.
  std::vector<std::size_t> frameLimits() const {
    std::vector<std::size_t> limits;
    TerminalStream terminal;
    for (std::size_t k = 0; k < keys.frames().size(); ++k) {
      limits.push_back(k == 0 ? cellByCellFirstFrame(keys.screens()[k]).size()
                              : cellByCellFrame(terminal, keys.screens()[k]).size());
      terminal.feed(keys.frames()[k]);
    }
    return limits;
  }

  /// The sizes of the frames after keys first to last (counted from 1).
  std::vector<std::size_t> frameSizes(std::size_t first, std::size_t last) const {
    std::vector<std::size_t> sizes;
    for (std::size_t k = first; k <= last && k < keys.frames().size(); ++k)
      sizes.push_back(keys.frames()[k].size());
    return sizes;
  }
};

}  // namespace kasso::testing
