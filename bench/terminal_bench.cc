// Painting the screen model on a terminal and decoding key bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "screens/main_menu.h"
#include "support/fakes.h"
#include "vt/key_decoder.h"
#include "vt/screen_painter.h"

namespace kasso {
namespace {

// The main menu as the program draws it, on an empty catalogue.
Screen drawnMenu() {
  testing::World world;
  world.state.catalogueFile = "kasso.dat";
  // The key is queued before the call because MainMenu takes its input from this world and has to
  // return before the drawn screen can be copied out.
  world.keys.add("q");
  MainMenu(world.ctx);
  return world.screen;
}

void PaintFullMenuFrame(benchmark::State& state) {
  Screen screen = drawnMenu();
  ScreenPainter painter;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Without this the second pass would find the frame already painted and measure only an
    // unchanged screen.
    painter.invalidate();
    bytes = painter.paint(screen).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(PaintFullMenuFrame);

void PaintOneCellChange(benchmark::State& state) {
  Screen screen = drawnMenu();
  ScreenPainter painter;
  // The full first paint stays outside the timed loop, which then measures differences only.
  painter.paint(screen);
  std::size_t bytes = 0;
  std::uint8_t glyph = 'a';
  for (auto _ : state) {
    screen.locate(20, 48);
    screen.writeChar(glyph);
    // Alternating a and b makes each frame differ from the last in that one cell.
    glyph = glyph == 'a' ? 'b' : 'a';
    bytes = painter.paint(screen).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(PaintOneCellChange);

void PaintUnchangedFrame(benchmark::State& state) {
  Screen screen = drawnMenu();
  ScreenPainter painter;
  painter.paint(screen);
  for (auto _ : state) benchmark::DoNotOptimize(painter.paint(screen));
}
BENCHMARK(PaintUnchangedFrame);

void DecodeMixedKeys(benchmark::State& state) {
  const std::string mix =
      "n42\r\x1b[A\x1b[B\x1bOA\x1b[1;5D\x1b[15;2~\x1bOP\x1b[24;3~\x1bx\xc3\xa4\x7f\x1b[3~\x1b[Z";
  // Whole copies of the 48-byte mix keep every sequence complete: 86 of them, 4128 bytes, are the
  // first to reach 4096.
  std::string buffer;
  while (buffer.size() < 4096) buffer += mix;
  std::vector<KeyEvent> keys;
  for (auto _ : state) {
    // A new decoder on each pass carries no state over, while clearing the vector keeps its
    // capacity.
    KeyDecoder decoder;
    keys.clear();
    decoder.feed(buffer, keys);
    benchmark::DoNotOptimize(keys.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
  state.counters["keys"] = static_cast<double>(keys.size());
  state.counters["bufferBytes"] = static_cast<double>(buffer.size());
}
BENCHMARK(DecodeMixedKeys);

}  // namespace
}  // namespace kasso
