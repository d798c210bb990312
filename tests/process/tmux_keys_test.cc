// What tmux really sends for each key the keyboard reports, and what the decoder makes of it,
// in both cursor-key modes. The bytes come from `cat` in a raw pane.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "support/files.h"
#include "support/tmux_session.h"
#include "vt/key_decoder.h"

namespace kasso {
namespace {

using testing::TmuxSession;

struct TmuxKey {
  std::string name;  // as tmux send-keys takes it
  std::string key;   // the decoded key in text form ("" for a key that is not reported)
};

std::vector<TmuxKey> reportedKeys() {
  std::vector<TmuxKey> keys = {
      {"Up", "<Up>"},
      {"Down", "<Down>"},
      {"Left", "<Left>"},
      {"Right", "<Right>"},
      {"Home", "<Home>"},
      {"End", "<End>"},
      {"PPage", "<PgUp>"},
      {"NPage", "<PgDn>"},
      {"IC", "<Ins>"},
      {"DC", "<Del>"},
      {"BTab", "<S-Tab>"},
      {"C-Left", "<C-Left>"},
      {"C-Right", "<C-Right>"},
      {"C-Home", "<C-Home>"},
      {"C-End", "<C-End>"},
      {"C-PPage", "<C-PgUp>"},
      {"C-NPage", "<C-PgDn>"},
      {"C-2", "<C-2>"},
      {"C-Space", "<C-2>"},
      {"Escape", "<Esc>"},
      {"Enter", "<Enter>"},
      {"Tab", "<Tab>"},
      {"BSpace", "<BS>"},
      {"C-a", "<C-a>"},
      {"C-c", "<C-c>"},
      {"C-z", "<C-z>"},
      {"S-Up", "<Up>"},
      {"S-Left", "<Left>"},
      {"C-Up", ""},
      {"M-Up", ""},
      {"C-DC", ""},
      {"M-Home", ""},
      {"M--", "<A-->"},
      {"M-=", "<A-=>"},
      {"ä", "<x84>"},
      {"ß", "<xe1>"},
      // A stock xterm's Alt+X, Alt+Shift+X and Alt+C, passed on by tmux as characters.
      {"ø", "<A-x>"},
      {"Ø", "<A-x>"},
      {"ã", "<A-c>"},
  };
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    keys.push_back({std::string("M-") + letter, std::string("<A-") + letter + ">"});
  }
  for (char digit : std::string_view("1234567890")) {
    keys.push_back({std::string("M-") + digit, std::string("<A-") + digit + ">"});
  }
  for (int number = 1; number <= 12; ++number) {
    for (std::string_view modifier : {"", "S-", "C-", "M-"}) {
      std::string name = std::string(modifier) + "F" + std::to_string(number);
      std::string prefix = modifier == "M-" ? "A-" : std::string(modifier);
      keys.push_back({name, "<" + prefix + "F" + std::to_string(number) + ">"});
    }
  }
  return keys;
}

class TmuxKeys : public ::testing::TestWithParam<bool> {};

TEST_P(TmuxKeys, DecodeToTheirScanCodes) {
  bool applicationCursorKeys = GetParam();
  TmuxSession::Options options;
  options.before = "stty raw -echo";
  if (applicationCursorKeys) options.before += "; printf '\\033[?1h'";
  options.command = "cat > keys.bin";
  TmuxSession pane(options);
  std::vector<TmuxKey> keys = reportedKeys();
  // Each key is followed by C-g, which no key sequence holds, to cut the bytes apart.
  std::string names;
  for (const TmuxKey& key : keys) {
    names += ' ';
    names += testing::shellQuote(key.name);
    names += " C-g";
  }
  pane.sendKeys(names);
  std::string path = pane.directory() + "/keys.bin";
  std::string bytes;
  testing::waitUntil([&] {
    bytes = testing::fileBytes(path);
    return std::count(bytes.begin(), bytes.end(), '\a') == static_cast<long>(keys.size());
  });
  std::istringstream pieces(bytes);
  for (const TmuxKey& key : keys) {
    std::string piece;
    ASSERT_TRUE(std::getline(pieces, piece, '\a')) << "no bytes for " << key.name;
    EXPECT_EQ(toString(decodeKeys(piece)), key.key)
        << key.name << " sent " << ::testing::PrintToString(piece);
  }
}

INSTANTIATE_TEST_SUITE_P(CursorKeyModes, TmuxKeys, ::testing::Values(false, true),
                         [](const auto& mode) {
                           return std::string(mode.param ? "Application" : "Normal");
                         });

}  // namespace
}  // namespace kasso
