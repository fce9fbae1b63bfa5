// The process's set-up before the run begins.
#pragma once

namespace platform {

// Makes the process safe to run however it was started: a closed standard
// descriptor (0, 1 or 2) is opened on the null device, so that no file the
// program opens takes its number and receives console text; a console
// reader that goes away, or a file-size limit, makes a write fail instead
// of ending the process, so the failure can be reported.
void prepare_process();

}  // namespace platform
