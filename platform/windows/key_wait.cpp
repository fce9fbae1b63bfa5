// The key wait reads the console input device, CONIN$, whatever standard
// input is, with every input mode off: no line input, no echo, no processed
// input, so that Ctrl+C arrives as the key 3. Events are taken one at a
// time, oldest first, and mapped by key_result.
#include "platform/key_wait.h"

#include <windows.h>

#include "platform/windows/key_event.h"

namespace platform {
namespace {

// The mapping's own names for the console's values.
static_assert(keys::vk::kBack == VK_BACK && keys::vk::kTab == VK_TAB && keys::vk::kClear == VK_CLEAR &&
              keys::vk::kReturn == VK_RETURN && keys::vk::kEscape == VK_ESCAPE);
static_assert(keys::vk::kPrior == VK_PRIOR && keys::vk::kDown == VK_DOWN && keys::vk::kInsert == VK_INSERT &&
              keys::vk::kDelete == VK_DELETE);
static_assert(keys::vk::kF1 == VK_F1 && keys::vk::kF10 == VK_F10 && keys::vk::kF11 == VK_F11 &&
              keys::vk::kF12 == VK_F12);
static_assert(keys::vk::kOem1 == VK_OEM_1 && keys::vk::kOem3 == VK_OEM_3 && keys::vk::kOem4 == VK_OEM_4 &&
              keys::vk::kOem5 == VK_OEM_5 && keys::vk::kOem6 == VK_OEM_6 && keys::vk::kOem8 == VK_OEM_8 &&
              keys::vk::kOem102 == VK_OEM_102);
static_assert(keys::state::kRightAlt == RIGHT_ALT_PRESSED && keys::state::kLeftAlt == LEFT_ALT_PRESSED &&
              keys::state::kRightCtrl == RIGHT_CTRL_PRESSED && keys::state::kLeftCtrl == LEFT_CTRL_PRESSED &&
              keys::state::kShift == SHIFT_PRESSED && keys::state::kEnhancedKey == ENHANCED_KEY);

HANDLE g_conin = INVALID_HANDLE_VALUE;
bool g_opened;
DWORD g_saved;  // the console's input mode before the wait
volatile LONG g_waiting;

// The console closing, Ctrl+Break, logoff or shutdown end the process:
// the saved mode goes back first, then the usual handling ends it.
BOOL WINAPI restore_before_end(DWORD) {
  if (g_waiting) ::SetConsoleMode(g_conin, g_saved);
  return FALSE;
}

// The character's code in the console's input code page, as one byte (the
// first, for a character the code page spells with more than one).
int in_input_code_page(WCHAR c) {
  if (c == 0) return 0;
  char bytes[8];
  const int n = ::WideCharToMultiByte(::GetConsoleCP(), 0, &c, 1, bytes, sizeof bytes, nullptr, nullptr);
  return n > 0 ? static_cast<unsigned char>(bytes[0]) : 0;
}

int read_key() {
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!::ReadConsoleInputW(g_conin, &record, 1, &got) || got != 1) return -1;
    keys::KeyEvent e{};
    e.is_key = record.EventType == KEY_EVENT;
    if (e.is_key) {
      const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
      e.down = k.bKeyDown != FALSE;
      e.virtual_key = k.wVirtualKeyCode;
      e.control_state = k.dwControlKeyState;
      e.character = in_input_code_page(k.uChar.UnicodeChar);
    }
    const int result = keys::key_result(e);
    if (result != keys::kNotAKey) return result;
  }
}

}  // namespace

int wait_for_key() {
  if (!g_opened) {
    g_opened = true;
    g_conin = ::CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  }
  if (g_conin == INVALID_HANDLE_VALUE || !::GetConsoleMode(g_conin, &g_saved)) return -1;
  ::SetConsoleCtrlHandler(restore_before_end, TRUE);
  g_waiting = 1;
  const int key = ::SetConsoleMode(g_conin, 0) ? read_key() : -1;
  ::SetConsoleMode(g_conin, g_saved);
  g_waiting = 0;
  ::SetConsoleCtrlHandler(restore_before_end, FALSE);
  return key;
}

}  // namespace platform
