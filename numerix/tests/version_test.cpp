// The library carries its version record, read back from the loaded file as any reader of module
// versions reads it.

#include <quarn/math/statistics.h>
#include <quarn/version_info.h>

#include <gtest/gtest.h>

namespace {

TEST(NumerixVersion, LoadedLibraryHasItsRecord) {
  double (*const sum)(const double*, unsigned int) = &Quarn::Math::Sum;
  const Quarn::FileVersion version(Quarn::ModuleHandle{reinterpret_cast<const void*>(sum)});
  EXPECT_EQ(version.GetInternalName(), L"numerix");
  EXPECT_EQ(version.GetFileDescription(), L"Vector math library");
  EXPECT_EQ(version.GetFileType(), 2u);  // a shared library
  EXPECT_GT(version.GetFileVersion(), Quarn::VersionNumber());
  EXPECT_EQ(version.GetFileVersion(), Quarn::ParseVersionString(version.GetFileVersionText()));
  EXPECT_NE(version.GetOriginalFileName().find(L"libnumerix"), std::wstring::npos);
}

}  // namespace
