// Names are read as sh reads a word: what a desktop terminal gives for a
// dropped file ('/home/anna/My Data.txt' ) is the file's name.
#include "platform/name_words.h"

namespace platform::words {

Rules system_rules() { return Rules::kPosix; }

}  // namespace platform::words
