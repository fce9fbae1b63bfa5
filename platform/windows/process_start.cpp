#include "platform/process_start.h"

#include <windows.h>

namespace platform {

void prepare_process() {
  // A name on a drive without a medium fails to open like any other,
  // instead of stopping the run with a message box.
  ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

}  // namespace platform
