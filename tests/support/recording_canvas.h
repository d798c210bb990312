#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "printout/label_canvas.h"

namespace kasso::testing {

/// A canvas that keeps what is drawn on it, each character 0.6 of the size wide and a line
/// 1.2 of it high; its document is the texts, one a line, or nothing when told to fail.
struct RecordingCanvas : LabelCanvas {
  struct Text {
    int page;
    double x, y;
    std::string text;
  };
  std::vector<std::pair<double, double>> pages;
  std::vector<Text> texts;
  int boxes = 0;
  bool fails = false;

  TextExtent measure(std::string_view text, const TextStyle& style) override {
    return {0.6 * style.size * static_cast<double>(text.size()), 1.2 * style.size};
  }
  void beginPage(double width, double height) override { pages.emplace_back(width, height); }
  void text(double x, double y, std::string_view text, const TextStyle&) override {
    texts.push_back({static_cast<int>(pages.size()) - 1, x, y, std::string(text)});
  }
  void box(double, double, double, double) override { ++boxes; }
  std::optional<std::string> finish() override {
    if (fails) return std::nullopt;
    std::string document = "%PDF recorded\n";
    for (const Text& text : texts) document += text.text + "\n";
    return document;
  }
};

/// A canvas of its own that draws on a RecordingCanvas which outlives it, as a command's
/// canvas factory makes one.
struct ForwardingCanvas : LabelCanvas {
  explicit ForwardingCanvas(RecordingCanvas& canvas) : to(canvas) {}
  TextExtent measure(std::string_view text, const TextStyle& style) override {
    return to.measure(text, style);
  }
  void beginPage(double width, double height) override { to.beginPage(width, height); }
  void text(double x, double y, std::string_view text, const TextStyle& style) override {
    to.text(x, y, text, style);
  }
  void box(double x, double y, double width, double height) override {
    to.box(x, y, width, height);
  }
  std::optional<std::string> finish() override { return to.finish(); }

  RecordingCanvas& to;
};

}  // namespace kasso::testing
