// plavenor: removes the mean value from a time history.
#include "platform/fpu.h"
#include "platform/process_start.h"
#include "tool/run.h"

int main() {
  platform::prepare_process();
  platform::set_double_precision();
  return tool::run();
}
