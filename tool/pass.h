// The mean-removal pass: read every record, form the mean, write every record
// back with the mean removed from its amplitude.
#pragma once
#include <cstdint>

#include "platform/in_file.h"
#include "platform/out_stream.h"

namespace tool {

struct PassResult {
  std::int32_t count;
  double sum;
  double mean;
};

// Runs the pass on two open files; `console` receives the summary and the
// lines for a read error or a full store, the names go into those lines. The
// output is written out in full before the pass returns; returns false
// when writing it failed.
bool run_pass(platform::InFile& in, const char* in_name, platform::OutStream& out,
              platform::OutStream& console, PassResult& result);

}  // namespace tool
