// The floating-point unit's set-up at start-up.
#pragma once

namespace platform {

// Where doubles are computed by the x87 unit, sets its precision control to
// 53 bits and changes nothing else; elsewhere does nothing.
void set_double_precision();

}  // namespace platform
