// plavenor: removes the mean value from a time history.
#include "platform/processor/fpu.h"
#include "platform/process_start.h"
#include "tool/run.h"
#include "tool/sample_store.h"

int main() {
  platform::prepare_process();
  platform::set_double_precision();
  tool::prepare_store();
  return tool::run();
}
