#include "platform/processor/fpu.h"

namespace platform {

void set_double_precision() {
#if (defined(__i386__) || defined(__x86_64__)) && !defined(__SSE2_MATH__)
  // Precision control is bits 8 and 9 of the x87 control word; 10 selects 53 bits.
  unsigned short cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  cw = static_cast<unsigned short>((cw & ~0x0300u) | 0x0200u);
  __asm__ __volatile__("fldcw %0" : : "m"(cw));
#endif
}

}  // namespace platform
