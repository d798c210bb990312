#pragma once

#include <string_view>
#include <type_traits>

namespace kasso::testing {

/// What shows that the main menu is up: its version line.
inline constexpr std::string_view kMenuShown = "Version 3.3";

/// Waits until the main menu is up, by anything that waits for a text on the screen: a
/// TmuxSession (its waitFor) or a function of the text.
template <typename Waiter>
auto waitForMenu(Waiter&& waiter) {
  if constexpr (std::is_invocable_v<Waiter&, std::string_view>)
    return waiter(kMenuShown);
  else
    return waiter.waitFor(kMenuShown);
}

}  // namespace kasso::testing
