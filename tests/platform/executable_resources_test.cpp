// What the built plavenor.exe says it is, read as Windows reads it: the
// version that Properties > Details shows, and the manifest the system
// applies as it starts the program.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The executable of this build, in the folder the test runs in.
const wchar_t kProgram[] = L"plavenor.exe";

class Version : public ::testing::Test {
 protected:
  std::vector<unsigned char> block;

  void SetUp() override {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(kProgram, &ignored);
    ASSERT_NE(size, 0u) << "no version resource in plavenor.exe";
    block.resize(size);
    ASSERT_TRUE(::GetFileVersionInfoW(kProgram, 0, size, block.data()));
  }

  // A text of the U.S. English, Unicode string table.
  std::wstring text(const std::wstring& name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\040904B0\\" + name;
    if (!::VerQueryValueW(block.data(), path.c_str(), &value, &length) || length == 0) return L"(none)";
    return std::wstring(static_cast<const wchar_t*>(value));
  }
};

TEST_F(Version, NamesTheProductAndItsVersion) {
  EXPECT_EQ(text(L"ProductName"), L"plavenor");
  EXPECT_EQ(text(L"FileDescription"), L"plavenor: removes the mean value from a time history");
  EXPECT_EQ(text(L"FileVersion"), L"1.0");
  EXPECT_EQ(text(L"ProductVersion"), L"1.0");
  EXPECT_EQ(text(L"OriginalFilename"), L"plavenor.exe");

  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", &value, &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);  // 1.0
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);  // neither a debug nor a pre-release build
}

TEST(Manifest, AsksForNoElevationNamesWindows10And11AndIsLongPathAware) {
  const HMODULE image = ::LoadLibraryExW(kProgram, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(image, nullptr);
  // The manifest of a program: resource type RT_MANIFEST, name 1.
  const HRSRC found = ::FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << "no manifest in plavenor.exe";
  const HGLOBAL loaded = ::LoadResource(image, found);
  ASSERT_NE(loaded, nullptr);
  const std::string manifest(static_cast<const char*>(::LockResource(loaded)), ::SizeofResource(image, found));
  ::FreeLibrary(image);

  // Each element, with its attributes as the system reads them.
  const char* expected[] = {
      R"(<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">)",
      // The processor of this build, which the program shares with this test.
      sizeof(void*) == 4 ? R"(processorArchitecture="x86")" : R"(processorArchitecture="amd64")",
      R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
      R"(<compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">)",
      R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)",
      R"(<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true</longPathAware>)",
  };
  for (const char* element : expected) EXPECT_NE(manifest.find(element), std::string::npos) << element;
  EXPECT_EQ(manifest.find("requireAdministrator"), std::string::npos);
  EXPECT_EQ(manifest.find("highestAvailable"), std::string::npos);
}

}  // namespace
