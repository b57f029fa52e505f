// The time of day from the host's local clock.
#include <windows.h>

#include "platform/machine.h"

uint32_t HostTimeOfDay() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  return static_cast<uint32_t>(local.wHour * 3600 + local.wMinute * 60 + local.wSecond);
}
