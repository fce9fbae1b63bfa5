#include "platform/console_in.h"
namespace platform {
void read_name(Name&) {}
}
