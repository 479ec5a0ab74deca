// Colour maps: chosen entries of every map at the sizes that matter (one table), names, sizes 0
// and 1, and types outside the table.
#include <quarn/chart/color_map.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Quarn::Chart::ColorMap;
using Quarn::Chart::COLORREF;
using Type = ColorMap::Type;

// One row of the parameter table: the map type and table size to set, the entry to read, and the
// colour expected there.
struct EntryCase {
  Type type;
  unsigned size;
  unsigned index;
  COLORREF expected;
};

// Lets gtest name a failing row by its type number, size and entry index instead of dumping the
// struct's bytes.
std::ostream& operator<<(std::ostream& os, const EntryCase& c) {
  return os << "type " << static_cast<int>(c.type) << " size " << c.size << " entry " << c.index;
}

class Entries : public testing::TestWithParam<EntryCase> {};

TEST_P(Entries, MatchTheMapDefinition) {
  const EntryCase& c = GetParam();
  ColorMap map;
  // Size is set before the type, as in every test here; the assert below checks that SetType
  // leaves the size as set.
  map.SetSize(c.size);
  map.SetType(c.type);
  ASSERT_EQ(map.GetSize(), c.size);
  // On a mismatch the actual entry is printed in hex, the same form the table writes its colours
  // in.
  EXPECT_EQ(map[c.index], c.expected) << std::hex << map[c.index];
}

// Colours are 0x00BBGGRR.
INSTANTIATE_TEST_SUITE_P(
    ColorMap, Entries,
    testing::Values(
        EntryCase{Type::Jet, 64, 0, 0x8F0000}, EntryCase{Type::Jet, 64, 63, 0x00008F},
        EntryCase{Type::Jet, 64, 24, 0xFFFF0F},  // red starts to rise on the green plateau
        EntryCase{Type::Jet, 256, 0, 0x830000}, EntryCase{Type::Jet, 256, 255, 0x000083},
        EntryCase{Type::Jet, 2, 0, 0xFF0000}, EntryCase{Type::Jet, 2, 1, 0xFFFF00},
        EntryCase{Type::Jet, 1, 0, 0xFFFF00}, EntryCase{Type::Gray, 64, 0, 0x000000},
        EntryCase{Type::Gray, 64, 63, 0xFFFFFF}, EntryCase{Type::Gray, 1, 0, 0x000000},
        EntryCase{Type::Hot, 256, 0, 0x000002}, EntryCase{Type::Hot, 256, 255, 0xFFFFFF},
        EntryCase{Type::Hot, 64, 0, 0x00000A}, EntryCase{Type::Hot, 1, 0, 0xFFFFFF},
        EntryCase{Type::Spring, 2, 0, 0xFF00FF}, EntryCase{Type::Spring, 2, 1, 0x00FFFF},
        EntryCase{Type::Summer, 2, 0, 0x667F00}, EntryCase{Type::Summer, 2, 1, 0x66FFFF},
        EntryCase{Type::Autumn, 2, 1, 0x00FFFF}, EntryCase{Type::Winter, 2, 1, 0x7FFF00},
        EntryCase{Type::Cool, 2, 0, 0xFFFF00}, EntryCase{Type::Cool, 2, 1, 0xFF00FF},
        EntryCase{Type::Hsv, 6, 1, 0x00FFFF},
        // Hue in single precision lands a hair past 3, so green drops by one.
        EntryCase{Type::Hsv, 6, 3, 0xFFFE00}, EntryCase{Type::Copper, 2, 1, 0x7EC7FF},
        EntryCase{Type::Bone, 2, 1, 0xFFFFFF}, EntryCase{Type::Pink, 2, 1, 0xFFFFFF},
        EntryCase{Type::Pink, 2, 0, 0x679393}, EntryCase{Type::CubeHelix, 2, 0, 0x000000},
        EntryCase{Type::CubeHelix, 2, 1, 0xFFFFFF}, EntryCase{Type::Rainbow, 1, 0, 0x0000E5},
        EntryCase{Type::Rainbow, 2, 1, 0x0000E5}, EntryCase{Type::Rainbow, 64, 63, 0x0000E5},
        EntryCase{Type::Rainbow, 256, 255, 0x0000E5}));

// A map built with no calls must already hold 64 entries, report the Jet type and carry the name
// Jet.
TEST(ColorMapDefaults, NewMapIsJetOf64) {
  ColorMap map;
  EXPECT_EQ(map.GetSize(), 64u);
  EXPECT_EQ(map.GetType(), Type::Jet);
  EXPECT_EQ(map.GetName(), L"Jet");
}

// The name list's index must equal the type's enum value, checked for each type from 0 up to
// kTypeCount.
TEST(ColorMapNames, InTypeOrder) {
  const std::vector<std::wstring> names = ColorMap::GetColorMapNames();
  ASSERT_EQ(names.size(), 14u);
  EXPECT_EQ(names.front(), L"Spring");
  EXPECT_EQ(names[5], L"Jet");
  EXPECT_EQ(names[12], L"CubeHelix");
  EXPECT_EQ(names.back(), L"Rainbow");
  for (int t = 0; t < ColorMap::kTypeCount; ++t) {
    ColorMap map;
    map.SetType(static_cast<Type>(t));
    EXPECT_EQ(map.GetName(), names[static_cast<std::size_t>(t)]);
    EXPECT_EQ(map.GetType(), static_cast<Type>(t));
  }
}

// Calling a generator directly never changes the stored type; Gray() also leaves the name at
// Spring, while Winter() renames the map.
TEST(ColorMapNames, GeneratorsNameOnlyTheFirstFour) {
  ColorMap map;
  map.SetType(Type::Spring);
  map.Gray();
  EXPECT_EQ(map.GetName(), L"Spring");
  EXPECT_EQ(map.GetType(), Type::Spring);
  map.Winter();
  EXPECT_EQ(map.GetName(), L"Winter");
  EXPECT_EQ(map.GetType(), Type::Spring);
}

// Sizes 0 and 1 are run for every type, and the size must survive SetType.
TEST(ColorMapSizes, EmptyAndSingleEntryTablesForEveryMap) {
  for (unsigned size : {0u, 1u}) {
    for (int t = 0; t < ColorMap::kTypeCount; ++t) {
      ColorMap map;
      map.SetSize(size);
      map.SetType(static_cast<Type>(t));
      EXPECT_EQ(map.GetSize(), size);
      // No 0 / 0 ramp: a single entry holds a colour (a NaN component would come out as garbage
      // bits above the blue byte).
      if (size == 1) {
        // A zero top byte is the only check on a single entry, since no colour value is fixed for
        // it here.
        EXPECT_EQ(map[0] & 0xFF000000u, 0u) << t;
      }
    }
  }
}

// Types 14 and -1 lie outside the enum's range; both calls must leave the type, the name and every
// colour as they were under Hot.
TEST(ColorMapTypes, OutsideTheTableIsIgnored) {
  ColorMap map;
  map.SetType(Type::Hot);
  const std::vector<COLORREF> before = map.GetColors();
  map.SetType(static_cast<Type>(14));
  map.SetType(static_cast<Type>(-1));
  EXPECT_EQ(map.GetType(), Type::Hot);
  EXPECT_EQ(map.GetName(), L"Hot");
  EXPECT_EQ(map.GetColors(), before);
}

// SetColor writes one entry by index, and GetColor reads it back unchanged.
TEST(ColorMapEditing, SizeAndEntries) {
  ColorMap map;
  map.SetSize(3);
  map.SetColor(1, 0x123456);
  EXPECT_EQ(map.GetColor(1), 0x123456u);
  map.SetSize(5);
  // Growing from 3 to 5 entries adds zeros, and they only get colours once a generator such as
  // Jet() runs on the map.
  EXPECT_EQ(map[4], 0u);  // new entries are 0 until a generator runs
  map.Jet();
  EXPECT_NE(map[4], 0u);
}

}  // namespace
