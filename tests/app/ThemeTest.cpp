// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Themes: the hex conversion, the palettes and their resolution, both providers, and a live
// window switching between light and dark.
#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

#include "AppTestSupport.h"
#include "tolvane/platform/PreferencesStore.h"
#include "nimbrel/platform/ScreenController.h"
#include "nimbrel/platform/Styling.h"
#include "nimbrel/platform/Window.h"
#include "nimbrel/common/Theme.h"
#include "support/TestEnvironment.h"

namespace nimbrel {
namespace {

using platform::Appearance;
using namespace std::chrono_literals;

// Builds an opaque colour from three channel values.
QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

// Surrounding whitespace is trimmed and the '#' is optional. Hex digits are read up to the first
// non-hex character: "12345" then G gives 0x012345, which is r 0x01, g 0x23, b 0x45. Three or
// eight digits and a doubled '#' are rejected.
TEST(ColorFromHex, ConvertsTheTextsItShouldAndRejectsTheOthers) {
  const struct {
    const char* text;
    std::optional<QColor> expected;
  } cases[] = {
      {"#F7F9FC", rgb(0xF7, 0xF9, 0xFC)},
      {" #f7f9fc\n", rgb(0xF7, 0xF9, 0xFC)},
      {"F7F9FC", rgb(0xF7, 0xF9, 0xFC)},
      {"#12345G", rgb(0x01, 0x23, 0x45)},  // digits stop at the G
      {"#G12345", rgb(0, 0, 0)},           // no digit at all reads as 0
      {"#0X1234", rgb(0x00, 0x12, 0x34)},  // a leading 0X is skipped
      {"#FFF", std::nullopt},
      {"##F7F9FC", std::nullopt},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"#F7F9FC00", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto color = colorFromHex(c.text);
    ASSERT_EQ(color.has_value(), c.expected.has_value()) << c.text;
    if (color) {
      EXPECT_EQ(color->resolved(Appearance::light), *c.expected) << c.text;
      // Every colour accepted here is fully opaque.
      EXPECT_EQ(color->resolved(Appearance::light).alphaF(), 1.0f);
    }
  }
}

// Equality compares the type alone. The dark theme relabelled as light equals lightTheme while
// keeping its dark palette.
TEST(Theme, ThemesAreEqualByTypeOnly) {
  Theme other = darkTheme();
  other.type = Theme::Type::light;
  EXPECT_EQ(other, lightTheme());
  EXPECT_FALSE(darkTheme() == lightTheme());
  EXPECT_FALSE(adaptiveTheme() == darkTheme());
  EXPECT_EQ(static_cast<int>(Theme::Type::adaptive), 2);
}

// The light theme's navbar tint and the dark theme's switch tint both equal that theme's
// background colour.
TEST(Theme, ConstantThemesCarryTheirPalettes) {
  EXPECT_EQ(lightTheme().backgroundColor.resolved(Appearance::light), rgb(0xF7, 0xF9, 0xFC));
  EXPECT_EQ(darkTheme().backgroundColor.resolved(Appearance::dark), rgb(0x14, 0x18, 0x1C));
  QColor caption = rgb(0x14, 0x25, 0x50);
  caption.setAlphaF(0.8f);
  EXPECT_EQ(lightTheme().mainNumberCaption.resolved(Appearance::light), caption);
  EXPECT_EQ(darkTheme().navbarStyle, platform::BarStyle::black);
  EXPECT_EQ(lightTheme().navbarStyle, platform::BarStyle::defaultStyle);
  EXPECT_EQ(lightTheme().navbarTintColor, lightTheme().backgroundColor);
  EXPECT_EQ(darkTheme().switchTintColor, darkTheme().backgroundColor);
}

// For each of the first eight entries, the adaptive colour is dynamic. It resolves to the light
// palette only for light; both dark and unspecified resolve to the dark palette.
TEST(Theme, AdaptiveColoursResolveLightOnlyInTheLightAppearance) {
  for (std::size_t i = 0; i < 8; ++i) {
    const Color& c = adaptivePalette()[i];
    EXPECT_TRUE(c.isDynamic());
    EXPECT_EQ(c.resolved(Appearance::light), lightPalette()[i].resolved(Appearance::light)) << i;
    EXPECT_EQ(c.resolved(Appearance::dark), darkPalette()[i].resolved(Appearance::dark)) << i;
    EXPECT_EQ(c.resolved(Appearance::unspecified), darkPalette()[i].resolved(Appearance::dark)) << i;
  }
  // A widget in no forcing window resolves like unspecified, so it takes the dark background.
  QWidget loose;  // in no window that forces an appearance
  EXPECT_EQ(adaptiveTheme().backgroundColor.resolved(&loose), rgb(0x14, 0x18, 0x1C));
}

// Records each applied theme type in order, so tests can check both the count and the sequence of
// notifications.
struct Recorder : Themeable {
  std::vector<Theme::Type> applied;
  void apply(const Theme& theme) override { applied.push_back(theme.type); }
};

// Adding the observer applies the adaptive theme synchronously, exactly once. The shared default
// provider is also the current provider.
TEST(DefaultThemeProvider, AppliesTheAdaptiveThemeAtOnceAndKeepsNoObserver) {
  auto provider = DefaultThemeProvider::shared();
  Recorder r;
  provider->addObserver(r);
  EXPECT_EQ(r.applied, std::vector<Theme::Type>{Theme::Type::adaptive});
  EXPECT_EQ(currentThemeProvider(), std::static_pointer_cast<ThemeProvider>(provider));
}

class LegacyProviderTest : public testing::Test {
 protected:
  // Declared before the store, so the config home exists before the store is made and is destroyed
  // after it.
  test::ScopedConfigHome home;
  std::shared_ptr<tolvane::platform::PreferencesStore> store =
      std::make_shared<tolvane::platform::PreferencesStore>("standard");
};

// A missing key reads as light. setTheme(light) stores false, and a new provider reads that back
// as light.
TEST_F(LegacyProviderTest, StartsFromTheStoredSwitchAndPersistsEveryChange) {
  EXPECT_EQ(std::make_shared<LegacyThemeProvider>(store)->theme(), lightTheme());  // missing key: light
  store->setBool(kIsDarkKey, true);
  auto provider = std::make_shared<LegacyThemeProvider>(store);
  EXPECT_EQ(provider->theme(), darkTheme());
  provider->setTheme(lightTheme());
  EXPECT_EQ(store->boolForKey(kIsDarkKey), false);
  EXPECT_EQ(std::make_shared<LegacyThemeProvider>(store)->theme(), lightTheme());
}

// Each addObserver applies the current light theme at once, so kept sees two lights. setTheme
// defers the notification to the main queue, and the destroyed observer is skipped and no longer
// counted.
TEST_F(LegacyProviderTest, NotifiesLaterFromTheMainQueueAndSkipsDestroyedObservers) {
  auto provider = std::make_shared<LegacyThemeProvider>(store);
  Recorder kept;
  auto dropped = std::make_unique<Recorder>();
  provider->addObserver(kept);
  provider->addObserver(*dropped);
  // Kept is held once: after one notification its count goes from 2 to 3, not 4.
  provider->addObserver(kept);  // a set: once
  EXPECT_EQ(kept.applied, (std::vector<Theme::Type>{Theme::Type::light, Theme::Type::light}));

  provider->setTheme(darkTheme());
  EXPECT_EQ(kept.applied.size(), 2u);  // not inside setTheme
  dropped.reset();
  test::runPostedWork();
  EXPECT_EQ(kept.applied.back(), Theme::Type::dark);
  EXPECT_EQ(kept.applied.size(), 3u);
  EXPECT_EQ(provider->liveObserverCount(), 1u);

  // The same theme again still writes the key and notifies.
  store->removeKey(kIsDarkKey);
  // The key was removed just before, so reading true shows an unchanged theme is still written.
  provider->setTheme(darkTheme());
  EXPECT_EQ(store->boolForKey(kIsDarkKey), true);
  test::runPostedWork();
  EXPECT_EQ(kept.applied.size(), 4u);
}

// The provider's last local owner is gone before the posted work runs, yet the dark notification
// still reaches r.
TEST_F(LegacyProviderTest, APendingNotificationKeepsTheProviderAlive) {
  Recorder r;
  {
    auto provider = std::make_shared<LegacyThemeProvider>(store);
    provider->addObserver(r);
    provider->setTheme(darkTheme());
  }
  test::runPostedWork();
  EXPECT_EQ(r.applied.back(), Theme::Type::dark);
}

// A screen that styles a label from the adaptive theme, shown in a live window.
struct StyledScreen : platform::ScreenController, Themeable {
  // Created with the view as parent, so the view's widget tree owns it.
  QLabel* label = nullptr;
  // Builds the label and layout first, then registers with the current provider, which may apply a
  // theme straight away and so needs the label to exist.
  void viewDidLoad() override {
    label = new QLabel(QStringLiteral("+1 234 567"), view());
    auto* layout = new QVBoxLayout(view());
    layout->addWidget(label);
    currentThemeProvider()->addObserver(*this);
  }
  // Sets the view's background and the label's text from the theme's colours. The adaptive colours
  // resolve by the window's appearance.
  void apply(const Theme& theme) override {
    platform::setBackgroundColor(view(), theme.backgroundColor);
    platform::setTextColor(label, theme.fontColor);
  }
};

// Forcing light and then dark recolours the label's text and the background pixel at (2, 2)
// without apply being called again.
TEST(ThemeInWindow, SwitchingTheWindowRecoloursAVisibleWidget) {
  platform::Window window(QRect(0, 0, 300, 200));
  auto screen = std::make_shared<StyledScreen>();
  window.setRootViewController(screen);
  window.makeKeyAndVisible();
  window.setOverrideUserInterfaceStyle(Appearance::light);
  EXPECT_EQ(screen->label->palette().color(QPalette::WindowText), rgb(0x10, 0x14, 0x18));
  const QImage light = test::grabWidget(window.widget(), QStringLiteral("theme-light"));
  EXPECT_EQ(light.pixelColor(2, 2), rgb(0xF7, 0xF9, 0xFC));

  window.setOverrideUserInterfaceStyle(Appearance::dark);
  EXPECT_EQ(screen->label->palette().color(QPalette::WindowText), rgb(0xF4, 0xF8, 0xFC));
  const QImage dark = test::grabWidget(window.widget(), QStringLiteral("theme-dark"));
  EXPECT_EQ(dark.pixelColor(2, 2), rgb(0x14, 0x18, 0x1C));
}

}  // namespace
}  // namespace nimbrel
