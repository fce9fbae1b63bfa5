// plavenor: removes the mean value from a time history.
#include "platform/fpu.h"
#include "tool/run.h"

int main() {
  platform::set_double_precision();
  return tool::run();
}
