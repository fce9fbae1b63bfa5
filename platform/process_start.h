// The process's set-up before the run begins.
#pragma once

namespace platform {

// Makes the process safe to run however it was started, before anything
// else: no file the program opens may take the place of a closed standard
// stream and receive console text, and a write or open that fails (a
// console reader gone, a file-size limit, a drive without a medium) comes
// back as a failure to report instead of ending or halting the run.
void prepare_process();

}  // namespace platform
