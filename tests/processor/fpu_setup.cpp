// Linked into every test program that computes with doubles: the
// floating-point unit is set up as the program sets it at start-up, before
// any test runs.
#include "platform/processor/fpu.h"

namespace {

[[maybe_unused]] const bool g_set_up = (platform::set_double_precision(), true);

}  // namespace
