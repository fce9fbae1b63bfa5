/*
 * Defines the shared test switch, cleared until a test sets it.
 */
#include "numtext/exact_switch.h"

namespace numtext::testing {

bool force_exact = false;

}  // namespace numtext::testing
