#include "tool/run.h"

#include <sys/stat.h>

#include "numtext/format.h"
#include "platform/console_in.h"
#include "platform/in_file.h"
#include "platform/key_wait.h"
#include "platform/out_stream.h"
#include "tool/dialogue.h"
#include "tool/pass.h"

namespace tool {
namespace {

// Everything the run holds lives here for the whole process.
platform::OutStream g_console;
platform::Name g_names[2];  // 0: input file, 1: output file
platform::InFile g_input;
platform::OutStream g_output;
bool g_open[2];  // whether file slot n holds an open file
PassResult g_result;

void say(const char* message) { numtext::format(g_console, message); }

// True when `name` names the file that is open as the input, by identity:
// another path, a hard link or a symbolic link to it counts too.
bool is_the_input(const char* name) {
  if (!g_open[0]) return false;
  struct stat in_st;
  struct stat out_st;
  if (::fstat(g_input.fd, &in_st) != 0 || ::stat(name, &out_st) != 0) return false;
  return in_st.st_dev == out_st.st_dev && in_st.st_ino == out_st.st_ino;
}

void opening_dialogue() {
  say(text::kPurpose);
  say(text::kInputFormat);
  say(text::kInputPrompt);
  platform::read_name(g_names[0]);
  g_open[0] = !platform::name_too_long(g_names[0]) &&
              platform::open_input(g_input, g_names[0].text);
  say(text::kOutputPrompt);
  platform::read_name(g_names[1]);
  // Opening the input again for writing would empty it before it is read.
  g_open[1] = !platform::name_too_long(g_names[1]) && !is_the_input(g_names[1].text) &&
              platform::open_output(g_output, g_names[1].text);
  say(text::kLineFeed);
  for (int n = 0; n < 2; ++n) {
    numtext::format(g_console, g_open[n] ? text::kOpened : text::kOpenFailed,
                    {numtext::text_arg(g_names[n].text)});
  }
}

}  // namespace

int run() {
  platform::attach_stdout(g_console);
  say(text::kBanner);
  say(text::kAuthor);
  say(text::kContact);
  opening_dialogue();
  if (g_open[0] && g_open[1]) {
    if (!run_pass(g_input, g_names[0].text, g_output, g_console, g_result)) {
      numtext::format(g_console, text::kWriteFailed, {numtext::text_arg(g_names[1].text)});
    }
  }
  say(text::kComplete);
  const int key = platform::wait_for_key();
  platform::flush(g_console);
  return key;
}

}  // namespace tool
