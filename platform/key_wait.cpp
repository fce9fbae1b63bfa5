// The key wait reads the process's terminal, /dev/tty, whatever standard
// input is. Keys arrive as bytes and escape sequences and are mapped to the
// PC console's results: a character's code, or the lead byte of an extended
// key (0 or 224).
#include "platform/key_wait.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace platform {
namespace {

// How long a byte after Esc may take to count as part of the same key.
// Terminals send a key's sequence in one write; 100 ms also covers slow links.
constexpr int kSequenceWaitMs = 100;
constexpr int kNone = -1;      // no byte arrived in time
constexpr int kFailed = -2;    // the read failed or the terminal closed
constexpr int kPassOver = -3;  // not a key press (mouse, focus): keep waiting
constexpr int kLongestSequence = 32;

int g_tty = -1;
bool g_opened;
struct termios g_saved;
volatile std::sig_atomic_t g_mode_changed;

struct sigaction g_previous[3];
constexpr int kEndingSignals[3] = {SIGTERM, SIGHUP, SIGQUIT};

// A signal that ends the process during the wait must not leave the
// terminal without echo: put the saved mode back, then end as the signal would.
void restore_and_end(int sig) {
  if (g_mode_changed) ::tcsetattr(g_tty, TCSANOW, &g_saved);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void guard_signals() {
  struct sigaction act = {};
  act.sa_handler = restore_and_end;
  ::sigemptyset(&act.sa_mask);
  for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &act, &g_previous[i]);
}

void unguard_signals() {
  for (int i = 0; i < 3; ++i) ::sigaction(kEndingSignals[i], &g_previous[i], nullptr);
}

// The next byte, waiting at most `wait_ms` (negative: as long as it takes).
int next_byte(int wait_ms) {
  for (;;) {
    if (wait_ms >= 0) {
      struct pollfd p = {g_tty, POLLIN, 0};
      int ready = ::poll(&p, 1, wait_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) return kNone;
      if (ready < 0) return kFailed;
    }
    unsigned char b;
    ssize_t got = ::read(g_tty, &b, 1);
    if (got == 1) return b;
    if (got < 0 && errno == EINTR) continue;
    return kFailed;
  }
}

// Takes the continuation bytes of a multi-byte character whose lead byte
// has been read, so that none of it is left for the shell.
void take_continuation(int lead) {
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  for (; more > 0; --more) {
    int b = next_byte(kSequenceWaitMs);
    if (b < 0) return;
    if ((b & 0xC0) != 0x80) return;  // not a continuation: a broken character
  }
}

bool is_multibyte_lead(int b) { return b >= 0xC2 && b <= 0xF4; }

// Lead byte of a cursor-block key: 224, with Alt 0.
int cursor_key(bool alt) { return alt ? 0 : 224; }

// After "Esc [": reads the rest of a control sequence and maps it.
int control_sequence(bool alt) {
  int params[2] = {0, 0};
  int count = 0;
  bool private_marker = false;
  int first = next_byte(kSequenceWaitMs);
  if (first == '[') {  // Linux console F1 to F5: Esc [ [ A to E
    next_byte(kSequenceWaitMs);
    return 0;
  }
  int b = first;
  for (int taken = 0; taken < kLongestSequence; ++taken) {
    if (b < 0) return b == kFailed ? kFailed : 0;
    if (b >= '0' && b <= '9') {
      if (count == 0) count = 1;
      if (count <= 2 && params[count - 1] < 10000) params[count - 1] = params[count - 1] * 10 + (b - '0');
    } else if (b == ';') {
      count = count == 0 ? 2 : count + 1;
    } else if (b >= 0x3C && b <= 0x3F) {
      private_marker = true;
    } else if (b >= 0x40 && b <= 0x7E) {
      break;  // the final byte
    }
    b = next_byte(kSequenceWaitMs);
  }
  const int final_byte = b;
  if (private_marker) return kPassOver;  // mouse reports and the like
  if (final_byte == 'M' && count == 0) {  // classic mouse report: three more bytes
    for (int i = 0; i < 3; ++i) next_byte(kSequenceWaitMs);
    return kPassOver;
  }
  if ((final_byte == 'I' || final_byte == 'O') && count == 0) return kPassOver;  // focus
  const int modifier = count >= 2 && params[1] > 0 ? params[1] : 1;
  alt = alt || (((modifier - 1) & 2) != 0);
  switch (final_byte) {
    case 'A': case 'B': case 'C': case 'D': case 'H': case 'F':
      return cursor_key(alt);
    case 'P': case 'Q': case 'R': case 'S':  // F1 to F4 with a modifier
    case 'Z':                                // Shift with Tab
      return 0;
    case 'E': case 'G':  // keypad 5 without a digit has no code
      return kPassOver;
    case '~':
      switch (params[0]) {
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
          return cursor_key(alt);
        case 23: case 24:  // F11, F12
          return 224;
        case 200: case 201:  // bracketed paste markers
          return kPassOver;
        default:  // F1 to F10 and other function keys
          return 0;
      }
    default:
      return 0;
  }
}

// After Esc: Esc alone, Alt with a key, or the start of a key's sequence.
int escape(bool alt) {
  int b = next_byte(kSequenceWaitMs);
  if (b == kNone) return alt ? 0 : 27;
  if (b == kFailed) return kFailed;
  if (b == '[') return control_sequence(alt);
  if (b == 'O') {
    int c = next_byte(kSequenceWaitMs);
    if (c == kNone) return 0;  // Alt with O
    if (c == kFailed) return kFailed;
    if (c == 'A' || c == 'B' || c == 'C' || c == 'D' || c == 'H' || c == 'F') return cursor_key(alt);
    return 0;  // F1 to F4 and the application keypad
  }
  if (b == 0x1B && !alt) return escape(true);  // Alt with a key that sends a sequence, or Alt+Esc
  if (is_multibyte_lead(b)) take_continuation(b);
  return 0;  // Alt with a key
}

int read_key() {
  for (;;) {
    int b = next_byte(-1);
    if (b == kFailed) return -1;
    int key = b;
    if (b == 0x1B) {
      key = escape(false);
    } else if (is_multibyte_lead(b)) {
      take_continuation(b);
    }
    if (key == kPassOver) continue;
    return key == kFailed ? -1 : key;
  }
}

}  // namespace

int wait_for_key() {
  if (!g_opened) {
    g_opened = true;
    g_tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  if (g_tty < 0 || ::tcgetattr(g_tty, &g_saved) != 0) return -1;

  struct termios raw = g_saved;
  raw.c_iflag = 0;  // no CR or LF mapping, no flow control, no parity marks
  raw.c_lflag = 0;  // no line input, no echo, no signal keys
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  guard_signals();
  // Marked before the change: a signal that arrives as soon as the new mode
  // is in force, before the next statement runs, must still put it back.
  // Restoring the saved mode when the change did not happen is harmless.
  g_mode_changed = 1;
  // TCSANOW keeps keys typed ahead: they count.
  if (::tcsetattr(g_tty, TCSANOW, &raw) != 0) {
    g_mode_changed = 0;
    unguard_signals();
    return -1;
  }
  const int key = read_key();
  ::tcsetattr(g_tty, TCSANOW, &g_saved);
  g_mode_changed = 0;
  unguard_signals();
  return key;
}

}  // namespace platform
