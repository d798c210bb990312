#pragma once

namespace kasso {

/// The screens of the program. Each screen runs to its end and names the next one.
enum class ScreenId {
  StartUp,
  MainMenu,
  ReplaceFilm,
  ListScreen,
  PrintJob,
  SwitchCatalogue,
  QuitAndSave,
  AbortWithoutSave,
  End,  ///< the program ends with exit status 0
};

}  // namespace kasso
