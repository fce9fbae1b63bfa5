#include "tool/run.h"

#include "numtext/format.h"
#include "platform/console_in.h"
#include "platform/file_id.h"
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

// The input file's identity, also when it did not open: a file the user
// cannot read is still theirs, and opening it as the output would empty it.
platform::FileId input_id() {
  if (g_open[0]) return platform::id_of(g_input);
  if (platform::name_too_long(g_names[0])) return platform::FileId{};
  return platform::id_of_name(g_names[0].text);
}

// True when `name` names the input file, by identity: another path, a hard
// link or a symbolic link to it counts too.
bool names_the_input(const char* name) {
  return platform::same_file(input_id(), platform::id_of_name(name));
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
  g_open[1] = !platform::name_too_long(g_names[1]) && !names_the_input(g_names[1].text) &&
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
