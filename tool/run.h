// The run sequence: banner, dialogue, status report, pass, closing key wait.
#pragma once

namespace tool {

// Runs the whole dialogue once and returns the key-wait result, which
// becomes the exit status. Standard output is written out before it returns.
int run();

}  // namespace tool
