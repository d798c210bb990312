#pragma once

#include "catalogue/date.h"

namespace kasso {

/// Today as the system's local time has it (TZ and /etc/localtime).
class LocalClock : public Clock {
 public:
  Date today() const override;
};

}  // namespace kasso
