#include "platform/processor/fpu.h"

namespace platform {

void set_double_precision() {
#ifdef PLAVENOR_X87_DOUBLES
  // Precision control is bits 8 and 9 of the x87 control word; 10 selects 53 bits.
  unsigned short cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  cw = static_cast<unsigned short>((cw & ~0x0300u) | 0x0200u);
  __asm__ __volatile__("fldcw %0" : : "m"(cw));
#endif
}

}  // namespace platform
