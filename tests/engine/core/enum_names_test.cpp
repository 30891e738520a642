/*
 * Checks a table of enum names built at compile time: value to name, name to value, and what comes
 * back when either is not listed.
 */
#include "engine/core/enum_names.h"

#include <gtest/gtest.h>

namespace {

// The values are negative, unordered and have gaps, so they could not serve as plain array
// indices. Unlisted is left out of kShades on purpose.
enum class Shade { Light = 3, Dark = -1, Unlisted = 7 };

constexpr auto kShades = MakeEnumNames<Shade>({{Shade::Light, "Light"}, {Shade::Dark, "Dark"}});

static_assert(kShades.Name(Shade::Dark) == "Dark", "names are read at compile time");

TEST(EnumNames, NamesAndParsesEveryListedValueBothWays) {
  for (const auto& [value, name] : kShades.Entries()) {
    EXPECT_EQ(kShades.Name(value), name);
    EXPECT_EQ(kShades.Parse(name), value);
  }
}

TEST(EnumNames, UnlistedValuesAndUnknownNamesFallBack) {
  EXPECT_EQ(kShades.Name(Shade::Unlisted), "");
  EXPECT_EQ(kShades.Name(Shade::Unlisted, "?"), "?");
  EXPECT_EQ(kShades.Parse("light"), std::nullopt);  // exact by default
  EXPECT_EQ(kShades.Parse(""), std::nullopt);
  EXPECT_EQ(kShades.ParseIgnoringCase("lIGHT"), Shade::Light);
  EXPECT_EQ(kShades.ParseIgnoringCase("Lightx"), std::nullopt);
}

}  // namespace
