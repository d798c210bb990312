#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/text_editor.h"

namespace kasso::testing {

/// A user who edits by script: each edit runs the next step on the text given (nothing: the
/// editor failed), each question takes the next answer (none left: the end of the input).
/// Records the texts given, the suffixes and the questions asked.
class FakeTextEditor : public TextEditor {
 public:
  using Step = std::function<std::optional<std::string>(const std::string& text)>;
  std::deque<Step> steps;
  std::deque<std::string> answers;
  std::vector<std::string> texts, suffixes, questions;

  std::optional<std::string> edit(const std::string& text, const std::string& suffix,
                                  std::ostream& err) override {
    texts.push_back(text);
    suffixes.push_back(suffix);
    if (steps.empty()) {
      err << "no more edits in the script\n";
      return std::nullopt;
    }
    const Step step = std::move(steps.front());
    steps.pop_front();
    return step(text);
  }

  std::optional<std::string> ask(const std::string& question) override {
    questions.push_back(question);
    if (answers.empty()) return std::nullopt;
    std::string answer = std::move(answers.front());
    answers.pop_front();
    return answer;
  }
};

/// A step that gives this text back, whatever it was given.
inline FakeTextEditor::Step writes(std::string text) {
  return [text = std::move(text)](const std::string&) { return text; };
}

}  // namespace kasso::testing
