/*
 * Turns the current time into a local date, undoing tm's 1900-based year and zero-based month.
 */
#include "platform/clock/local_clock.h"

#include <time.h>

namespace kasso {

Date LocalClock::today() const {
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace kasso
