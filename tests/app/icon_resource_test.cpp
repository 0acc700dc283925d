// The Windows icon and manifest resources (app/kolibra.rc), linked into this test as into the Kolibra
// executable: one icon group holding every size Windows picks from, each one loadable as an icon
// of exactly that size; and the manifest, which names the program and is in force in this test.
#define UNICODE
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The layout of an RT_GROUP_ICON resource (GRPICONDIR and its entries), packed to 2 bytes.
#pragma pack(push, 2)
struct GroupIconHeader {
  WORD reserved, type, count;
};
struct GroupIconEntry {
  BYTE width, height, colors, reserved;  // 0 stands for 256
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

const std::set<int> kSizes = {16, 24, 32, 48, 64, 256};

BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR, LONG_PTR count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

TEST(IconResource, OneGroupWithEverySize) {
  int groups = 0;
  EnumResourceNamesW(nullptr, RT_GROUP_ICON, CountName, reinterpret_cast<LONG_PTR>(&groups));
  EXPECT_EQ(groups, 1);

  HRSRC found = FindResourceW(nullptr, L"IDI_ICON1", RT_GROUP_ICON);
  ASSERT_NE(found, nullptr);
  const auto* header = static_cast<const GroupIconHeader*>(LockResource(LoadResource(nullptr, found)));
  ASSERT_NE(header, nullptr);
  ASSERT_EQ(header->type, 1);  // icons, not cursors
  const auto* entries = reinterpret_cast<const GroupIconEntry*>(header + 1);
  std::set<int> sizes;
  for (int i = 0; i < header->count; ++i) {
    const int width = entries[i].width == 0 ? 256 : entries[i].width;
    EXPECT_EQ(entries[i].width, entries[i].height);
    EXPECT_EQ(entries[i].bit_count, 32) << width << " pixels";
    sizes.insert(width);
  }
  EXPECT_EQ(sizes, kSizes);
}

TEST(IconResource, EverySizeLoadsAsAnIconOfThatSize) {
  for (const int size : kSizes) {
    auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"IDI_ICON1", IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size << " pixels";
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info)) << size << " pixels";
    BITMAP colour{};
    ASSERT_NE(GetObjectW(info.hbmColor, sizeof colour, &colour), 0) << size << " pixels";
    EXPECT_EQ(colour.bmWidth, size);
    EXPECT_EQ(colour.bmHeight, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

std::string Manifest() {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  if (!found) return {};
  const auto* data = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  return std::string(data, SizeofResource(nullptr, found));
}

TEST(Manifest, NamesTheProgramAndItsSettings) {
  const std::string manifest = Manifest();
  ASSERT_FALSE(manifest.empty());
  for (const char* part : {"name=\"" KOLIBRA_APP_ID "\"", "processorArchitecture=\"amd64\"", "level=\"asInvoker\"",
                           ">PerMonitorV2, PerMonitor</dpiAwareness>", ">UTF-8</activeCodePage>"}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
}

// The loader reads the manifest: the process's ANSI code page is UTF-8, whatever the system's.
TEST(Manifest, TheCodePageIsUtf8) { EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8)); }

}  // namespace
