#pragma once

#include <span>
#include <string>

#include "printout/page_input.h"

namespace kasso {

/// The catalogues as one self-contained HTML5 page in UTF-8: the films, the tapes and a
/// summary, in the language of the messages. It loads nothing from anywhere else, and its
/// Content-Security-Policy lets nothing but its own style and script run.
std::string htmlPage(std::span<const PageCatalogue> catalogues, const PageSetting& setting);

}  // namespace kasso
