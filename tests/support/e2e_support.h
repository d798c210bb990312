#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/tmux_session.h"

namespace kasso::testing {

/// Options for kasso in a fresh directory on a copy of the demo catalogue (as kasso.dat); the
/// shell commands `then` run after the copy, right before kasso.
TmuxSession::Options onTheDemoCatalogue(std::string_view then = "");

/// A German locale of the Latin-1 character set.
inline constexpr const char* kLatin1 = "de_DE.ISO-8859-1";

/// The settings for kLatin1: the system's own, or one made with localedef in `directory` where
/// the system has none. Empty when neither can be had.
std::vector<std::string> latin1Locale(const std::string& directory);

/// The options with the terminal's modes (`stty -g`) noted right before and right after the
/// program, in the files "before" and "after" of its working directory.
TmuxSession::Options recordingTtyModes(TmuxSession::Options options);

/// Shrinks the window below 80x25 and back: the notice comes, then the same screen as before
/// (colours included), which must show `shown`.
::testing::AssertionResult repaintsAfterShrinking(TmuxSession& session, std::string_view shown);

/// Whether the terminal modes after the program are those noted before it (and some were).
::testing::AssertionResult ttyModesRestored(const TmuxSession& session);

}  // namespace kasso::testing
