// The closing key wait, read from the process's terminal.
#pragma once

namespace platform {

// Waits for one key press on the terminal, without echo. Returns the key's
// character code (1 to 255), an extended-key lead byte (0 or 224), or -1 when
// there is no terminal or the read fails. The terminal's mode is restored.
int wait_for_key();

}  // namespace platform
