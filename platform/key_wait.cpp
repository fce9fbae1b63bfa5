#include "platform/key_wait.h"
namespace platform {
int wait_for_key() { return -1; }
}
