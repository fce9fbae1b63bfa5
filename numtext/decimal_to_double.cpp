#include "numtext/decimal_to_double.h"


namespace numtext {

double decimal_to_double(const unsigned char* text, std::size_t len) {
  FieldScan s;
  scan_begin(s);
  scan_field(s, text, text + len);
  return field_value(s, text, len);
}

}  // namespace numtext
