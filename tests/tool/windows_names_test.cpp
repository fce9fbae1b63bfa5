// Names on Windows as users give them: in any language, typed at a console
// whose code pages are not the ANSI one, read from a file in UTF-8 or in a
// code page, and as full paths longer than the ordinary form reaches. Run
// against the Windows build's plavenor.exe under wine, which takes its code
// pages from LANG: de_DE.UTF-8 gives the console 850 and ANSI 1252,
// ru_RU.UTF-8 the console 866 and ANSI 1251. The terminal itself speaks
// UTF-8, as wine's console does in those locales.
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <locale.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/tool/program_runner.h"
#include "tests/tool/scratch_dir.h"

namespace {

using testsupport::PtyRun;
using testsupport::read_file;
using testsupport::write_file;

const std::string kRecords = "1 2\n3 4\n";
const std::string kOutput = "1.0000000e+000 -1.0000000e+000 \r\n3.0000000e+000 1.0000000e+000 \r\n";

// Sets LANG (and LC_ALL, which outranks it) for the programs the test
// starts, and puts back what was there.
class LocaleScope {
 public:
  explicit LocaleScope(const std::string& name) {
    for (int i = 0; i < 2; ++i) {
      const char* old = std::getenv(kVariables[i]);
      had_[i] = old != nullptr;
      if (had_[i]) saved_[i] = old;
      ::setenv(kVariables[i], name.c_str(), 1);
    }
  }
  ~LocaleScope() {
    for (int i = 0; i < 2; ++i) {
      if (had_[i]) {
        ::setenv(kVariables[i], saved_[i].c_str(), 1);
      } else {
        ::unsetenv(kVariables[i]);
      }
    }
  }
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

 private:
  static constexpr const char* kVariables[2] = {"LANG", "LC_ALL"};
  bool had_[2] = {};
  std::string saved_[2];
};

bool locale_installed(const std::string& name) {
  const locale_t l = ::newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (l == static_cast<locale_t>(nullptr)) return false;
  ::freelocale(l);
  return true;
}

bool under_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

// Why a test in the locale NAME (de_DE.UTF-8) cannot run, and how to add it.
std::string missing_locale(const std::string& name) {
  const std::string line = name + " " + name.substr(name.find('.') + 1);
  return "the locale " + name + " is not installed, so wine cannot take its code pages from it; as root, enable \"" +
         line + "\" in /etc/locale.gen and run locale-gen (tests/run-all does both)";
}

// What the tests here need, or why they are skipped: they are tests of the
// Windows build, and wine needs the glibc locale to take its code pages
// from. Under CI a missing locale fails the test: CI is set up to have it.
#define REQUIRE_WINDOWS_BUILD()                                                                           \
  do {                                                                                                    \
    const char* exe_ = std::getenv("PLAVENOR_WINDOWS_EXE");                                               \
    if (exe_ == nullptr || *exe_ == '\0') GTEST_SKIP() << "no Windows build named by PLAVENOR_WINDOWS_EXE"; \
  } while (false)
#define REQUIRE_WINDOWS_BUILD_IN(locale_name)                \
  do {                                                       \
    REQUIRE_WINDOWS_BUILD();                                 \
    if (!locale_installed(locale_name)) {                    \
      if (under_ci()) FAIL() << missing_locale(locale_name); \
      GTEST_SKIP() << missing_locale(locale_name);           \
    }                                                        \
  } while (false)

std::set<std::string> files_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

// The status lines, without their trailing blank, which a console's screen
// does not show.
std::string opened(const std::string& name) { return " File: " + name + " opened."; }
std::string failed(const std::string& name) { return " Failed to open file: " + name + " \r\n"; }

// ---- Names typed at the console ----

struct TypedCase {
  const char* label;
  const char* locale;
  std::string in_name;  // UTF-8, as the terminal sends it and the file system holds it
  std::string out_name;
  std::string key;  // a key typed at the key wait, and its code in the console's input code page
  int code;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.label; }

class TypedNames : public ::testing::TestWithParam<TypedCase> {
 protected:
  testsupport::ScratchDir dir;
};

TEST_P(TypedNames, OpenTheFilesTypedAndShowThemAsTyped) {
  const TypedCase& c = GetParam();
  REQUIRE_WINDOWS_BUILD_IN(c.locale);
  LocaleScope scope(c.locale);
  write_file(dir / c.in_name, kRecords);
  PtyRun run = testsupport::start_on_pty(dir.path);
  ASSERT_TRUE(testsupport::wait_for_screen(run, "Enter input filename:"));
  testsupport::type_name(run, c.in_name);
  ASSERT_TRUE(testsupport::wait_for_screen(run, "Enter output filename."));
  testsupport::type_name(run, c.out_name);
  ASSERT_TRUE(testsupport::wait_for_screen(run, "Press any key to exit."));
  const std::string shown = testsupport::visible(run.screen);
  EXPECT_NE(shown.find(opened(c.in_name)), std::string::npos) << shown;
  EXPECT_NE(shown.find(opened(c.out_name)), std::string::npos) << shown;
  EXPECT_NE(shown.find("total samples = 2"), std::string::npos) << shown;
  ASSERT_TRUE(testsupport::wait_for_key_mode(run));
  testsupport::type(run, c.key);
  EXPECT_EQ(testsupport::finish(run).exit_status, c.code);
  ::close(run.master);
  ::close(run.slave);
  EXPECT_EQ(read_file(dir / c.out_name), kOutput);
  EXPECT_EQ(files_in(dir.path), (std::set<std::string>{c.in_name, c.out_name}));  // nothing under another name
}

INSTANTIATE_TEST_SUITE_P(
    Consoles, TypedNames,
    ::testing::Values(TypedCase{"German", "de_DE.UTF-8", "Pr\u00fcfung.txt", "Ergebnis_\u00e4.txt", "\u00e4", 0x84},
                      TypedCase{"Russian", "ru_RU.UTF-8", "\u0434\u0430\u043d\u043d\u044b\u0435.txt",
                                "\u0438\u0442\u043e\u0433.txt", "\u0434", 0xA4},
                      // Characters that the console's code page cannot spell.
                      TypedCase{"RussianOnAGermanConsole", "de_DE.UTF-8", "\u0434\u0430\u043d\u043d\u044b\u0435.txt",
                                "\u0438\u0442\u043e\u0433_\u00e4.txt", "\u00fc", 0x81}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST(TypedLongNames, ACharacterOfTwoUnitsAcrossTwoConsoleReadsIsReadWhole) {
  // The console gives a typed line 1,024 UTF-16 units at a time: this name
  // has the two halves of its last character (U+1F600) on either side of
  // the first read's end.
  REQUIRE_WINDOWS_BUILD();
  LocaleScope scope("C.UTF-8");  // any code page: the name arrives as UTF-16
  testsupport::ScratchDir dir;
  write_file(dir / "in.txt", kRecords);
  std::string out_name;
  for (int i = 0; i < 511; ++i) out_name += "./";
  out_name += "a\U0001F600";
  PtyRun run = testsupport::start_on_pty(dir.path);
  ASSERT_TRUE(testsupport::wait_for_screen(run, "Enter input filename:"));
  testsupport::type_name(run, "in.txt");
  ASSERT_TRUE(testsupport::wait_for_screen(run, "Enter output filename."));
  testsupport::type_name(run, out_name);
  ASSERT_TRUE(testsupport::wait_for_screen(run, "Press any key to exit."));
  ASSERT_TRUE(testsupport::wait_for_key_mode(run));
  testsupport::type(run, "a");
  EXPECT_EQ(testsupport::finish(run).exit_status, 'a');
  ::close(run.master);
  ::close(run.slave);
  EXPECT_EQ(files_in(dir.path), (std::set<std::string>{"in.txt", "a\U0001F600"}));
  EXPECT_EQ(read_file(dir / "a\U0001F600"), kOutput);
}

// ---- Names from a file ----

struct GivenCase {
  const char* label;
  const char* locale;
  bool console;        // the program has a console (a terminal), names still from the file
  std::string names;   // the file's bytes
  std::string in_name;   // the files meant, in UTF-8
  std::string out_name;
};

void PrintTo(const GivenCase& c, std::ostream* os) { *os << c.label; }

class GivenNames : public ::testing::TestWithParam<GivenCase> {
 protected:
  testsupport::ScratchDir dir;
};

TEST_P(GivenNames, MeanTheFilesTheirWriterMeant) {
  const GivenCase& c = GetParam();
  REQUIRE_WINDOWS_BUILD_IN(c.locale);
  LocaleScope scope(c.locale);
  write_file(dir / c.in_name, kRecords);
  if (c.console) {
    // A pipe from cmd: names in the console's code page; the status lines
    // on the console show them as characters.
    testsupport::ScratchDir names_dir;
    write_file(names_dir / "names", c.names);
    PtyRun run = testsupport::start_on_pty(dir.path, names_dir / "names");
    ASSERT_TRUE(testsupport::wait_for_screen(run, "Press any key to exit."));
    const std::string shown = testsupport::visible(run.screen);
    EXPECT_NE(shown.find(opened(c.in_name)), std::string::npos) << shown;
    EXPECT_NE(shown.find(opened(c.out_name)), std::string::npos) << shown;
    // Under wine the key wait sees no key typed at the terminal while
    // standard input is a file; the key wait is not what this test is about.
    ::kill(run.pid, SIGKILL);
    testsupport::finish(run);
    ::close(run.master);
    ::close(run.slave);
  } else {
    // No console at all: bytes that are not UTF-8 are in the ANSI code
    // page; the log receives the names' bytes as they were given.
    auto r = testsupport::run_redirected(dir.path, c.names);
    const std::size_t end = c.names.find('\n');
    const std::string in_bytes = c.names.substr(0, end);
    const std::string out_bytes = c.names.substr(end + 1, c.names.size() - end - 2);
    EXPECT_NE(r.console.find(opened(in_bytes)), std::string::npos) << r.console;
    EXPECT_NE(r.console.find(opened(out_bytes)), std::string::npos) << r.console;
  }
  EXPECT_EQ(read_file(dir / c.out_name), kOutput);
  EXPECT_EQ(files_in(dir.path), (std::set<std::string>{c.in_name, c.out_name}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, GivenNames,
    ::testing::Values(
        GivenCase{"GermanUtf8", "de_DE.UTF-8", false, "Pr\u00fcfung.txt\nErgebnis_\u00e4.txt\n", "Pr\u00fcfung.txt",
                  "Ergebnis_\u00e4.txt"},
        GivenCase{"GermanAnsi", "de_DE.UTF-8", false, "Pr\xfc" "fung.txt\nErgebnis_\xe4.txt\n", "Pr\u00fcfung.txt",
                  "Ergebnis_\u00e4.txt"},
        GivenCase{"GermanConsolePageWithAConsole", "de_DE.UTF-8", true, "Pr\x81" "fung.txt\nErgebnis_\x84.txt\n",
                  "Pr\u00fcfung.txt", "Ergebnis_\u00e4.txt"},
        GivenCase{"GermanUtf8WithAConsole", "de_DE.UTF-8", true, "Pr\u00fcfung.txt\nErgebnis_\u00e4.txt\n",
                  "Pr\u00fcfung.txt", "Ergebnis_\u00e4.txt"},
        GivenCase{"RussianUtf8", "ru_RU.UTF-8", false,
                  "\u0434\u0430\u043d\u043d\u044b\u0435.txt\n\u0438\u0442\u043e\u0433.txt\n",
                  "\u0434\u0430\u043d\u043d\u044b\u0435.txt", "\u0438\u0442\u043e\u0433.txt"},
        GivenCase{"RussianAnsi", "ru_RU.UTF-8", false, "\xe4\xe0\xed\xed\xfb\xe5.txt\n\xe8\xf2\xee\xe3.txt\n",
                  "\u0434\u0430\u043d\u043d\u044b\u0435.txt", "\u0438\u0442\u043e\u0433.txt"},
        GivenCase{"RussianConsolePageWithAConsole", "ru_RU.UTF-8", true,
                  "\xa4\xa0\xad\xad\xeb\xa5.txt\n\xa8\xe2\xae\xa3.txt\n", "\u0434\u0430\u043d\u043d\u044b\u0435.txt",
                  "\u0438\u0442\u043e\u0433.txt"}),
    [](const auto& tp) { return std::string(tp.param.label); });

TEST(GivenLongNames, ACharacterCutBetweenTwoConsoleWritesIsShownWhole) {
  // The console is written 4 KiB at a time: in the status line of this
  // input name, one block ends between the two bytes of "\u00e4".
  REQUIRE_WINDOWS_BUILD();
  LocaleScope scope("C.UTF-8");
  testsupport::ScratchDir dir;
  testsupport::ScratchDir names_dir;
  const std::string in_name = std::string(4072, 'x') + "\u00e4" + std::string(10, 'y');
  write_file(names_dir / "names", in_name + "\nout.txt\n");
  PtyRun run = testsupport::start_on_pty(dir.path, names_dir / "names");
  ASSERT_TRUE(testsupport::wait_for_screen(run, "Press any key to exit."));
  const std::string shown = testsupport::visible(run.screen);
  EXPECT_NE(shown.find("x\u00e4"), std::string::npos) << shown.substr(shown.size() > 400 ? shown.size() - 400 : 0);
  EXPECT_NE(shown.find(opened("out.txt")), std::string::npos);
  // The key wait sees no key typed while standard input is a file.
  ::kill(run.pid, SIGKILL);
  testsupport::finish(run);
  ::close(run.master);
  ::close(run.slave);
}

// ---- Full paths longer than the ordinary form reaches ----

class LongPaths : public ::testing::Test {
 protected:
  testsupport::ScratchDir dir;
  std::string deep_unix;     // a folder whose full path is over 300 characters
  std::string deep_windows;  // the same as wine names it, on drive Z:
  std::string relative;      // the same from the scratch folder

  void SetUp() override {
    REQUIRE_WINDOWS_BUILD();
    deep_unix = dir.path;
    for (int i = 0; i < 6; ++i) {
      const std::string part = std::string(48, static_cast<char>('a' + i)) + std::to_string(i);
      deep_unix += "/" + part;
      relative += (relative.empty() ? "" : "\\") + part;
    }
    std::filesystem::create_directories(deep_unix);
    deep_windows = "Z:" + deep_unix;
    for (char& ch : deep_windows) {
      if (ch == '/') ch = '\\';
    }
    ASSERT_GT(deep_windows.size() + std::string("\\data.txt").size(), 300u);
    write_file(deep_unix + "/data.txt", kRecords);
  }
};

TEST_F(LongPaths, OpenAsInputAndAsOutputInEveryUsualSpelling) {
  std::string dots;
  while (dots.size() < 300) dots += ".\\";
  struct Case {
    std::string in, out;
  } cases[] = {
      {deep_windows + "\\data.txt", deep_windows + "\\out.txt"},
      // Separators turned, a folder up and back, a trailing dot and blank
      // dropped: as in the ordinary form.
      {"Z:" + deep_unix + "/data.txt", "Z:" + deep_unix + "/../" + deep_unix.substr(deep_unix.rfind('/') + 1) +
                                            "/out.txt"},
      {deep_windows + "\\data.txt.", deep_windows + "\\out.txt."},
      {relative + "\\data.txt", relative + "\\out.txt"},
      // Names longer than their full paths.
      {dots + relative + "\\data.txt", dots + relative + "\\out.txt"},
      {"\\\\?\\" + deep_windows + "\\data.txt", "\\\\?\\" + deep_windows + "\\out.txt"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(deep_unix + "/out.txt");
    auto r = testsupport::run_redirected(dir.path, c.in + "\n" + c.out + "\n");
    EXPECT_NE(r.console.find(opened(c.in)), std::string::npos) << r.console;
    EXPECT_NE(r.console.find(opened(c.out)), std::string::npos) << r.console;
    EXPECT_EQ(read_file(deep_unix + "/out.txt"), kOutput) << c.out;
    EXPECT_EQ(files_in(deep_unix), (std::set<std::string>{"data.txt", "out.txt"})) << c.out;
  }
}

TEST_F(LongPaths, TheInputIsNeverOpenedAsTheOutputThroughAnyForm) {
  const std::string full = deep_windows + "\\data.txt";
  const std::string forms[] = {
      full,
      "\\\\?\\" + full,
      "Z:" + deep_unix + "/data.txt",
      full + ".",
      relative + "\\data.txt",
      relative + "\\..\\" + relative.substr(relative.rfind('\\') + 1) + "\\DATA.TXT",
  };
  // Every form as the output after the plain full path, and every form as
  // the input before the next one.
  const std::size_t n = sizeof forms / sizeof forms[0];
  for (std::size_t i = 0; i < 2 * n; ++i) {
    const std::string& in = i < n ? forms[0] : forms[i - n];
    const std::string& out = i < n ? forms[i] : forms[(i - n + 1) % n];
    auto r = testsupport::run_redirected(dir.path, in + "\n" + out + "\n");
    EXPECT_NE(r.console.find(opened(in)), std::string::npos) << in;
    EXPECT_NE(r.console.find(failed(out)), std::string::npos) << in << " -> " << out;
    EXPECT_EQ(read_file(deep_unix + "/data.txt"), kRecords) << in << " -> " << out;
  }
}

}  // namespace
