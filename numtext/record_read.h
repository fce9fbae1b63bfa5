// The record read: two number fields from the input file, time then amplitude.
#pragma once
#include <cstdint>

#include "platform/in_file.h"

namespace numtext {

// Reads one record (" %lf %lf ") from `in`. A destination is written only when
// its own field is a valid number. Returns the number of values stored (0, 1
// or 2), or -1 when nothing was stored and the input ended.
int read_record(platform::InFile& in, double& time, double& amplitude);

// Reads records one after another into time[0..] and amplitude[0..], at
// most `most` of them, as long as each is the common kind that is read
// straight (two short number fields well inside the buffer) and gives 2.
// Returns how many; the next record, if any, is for read_record. Adds the
// amplitude of each record read to `sum` in input order, one addition each.
std::int32_t read_straight(platform::InFile& in, double* time, double* amplitude, std::int32_t most, double& sum);

// Reads one number field ("%lf"), white space before it included. Returns 1
// when it was valid and its value was stored into `dest`, 0 when it was not
// valid and stopped at a character, -1 when it was not valid and the input
// ended. The character that ended the field stays in the input.
int read_field(platform::InFile& in, double& dest);

namespace testing {

// When set, every field is read by the general step-by-step scan instead of
// the one-pass read of short fields.
extern bool force_general_scan;

}  // namespace testing

}  // namespace numtext
