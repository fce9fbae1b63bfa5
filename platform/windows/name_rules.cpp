// Names are read as cmd reads a word: what "Copy as path" and a file
// dropped on the console give ("C:\Users\Anna\My Data.txt") is the file's name.
#include "platform/name_words.h"

namespace platform::words {

Rules system_rules() { return Rules::kWindows; }

}  // namespace platform::words
