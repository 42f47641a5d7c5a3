// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/Theme.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "nimbrel/platform/MainQueue.h"
#include "nimbrel/platform/NavigationController.h"
#include "tolvane/platform/PreferencesStore.h"
#include "tolvane/platform/Ascii.h"
#include "nimbrel/platform/ScreenController.h"
#include "nimbrel/platform/SystemVersion.h"

namespace nimbrel {

// Trims and upper-cases first, so " #1a2b3c " and "1A2B3C" both read as 0x1A2B3C: red 0x1A/255,
// green 0x2B/255, blue 0x3C/255, alpha 1. Here only the length is checked; each character is
// checked in the loop below.
std::optional<Color> colorFromHex(std::string_view text) {
  std::string s = tolvane::ascii::upper(tolvane::ascii::trim(text));
  if (!s.empty() && s.front() == '#') s.erase(0, 1);
  if (s.size() != 6) return std::nullopt;
  // Digits are read up to the first character that is not one; none gives 0.
  std::size_t i = 0;
  if (s.size() >= 2 && s[0] == '0' && s[1] == 'X') i = 2;
  std::uint32_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int digit = -1;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    // For example "12ZZ56" stops at the first Z and keeps 0x12, which lands in the lowest byte and
    // gives red 0, green 0, blue 0x12/255.
    if (digit < 0) break;
    v = (v << 4) | static_cast<std::uint32_t>(digit);
  }
  // Each channel is one byte of v, shifted down and scaled to 0..1. A number with fewer than six
  // digits fills the low bytes first.
  return Color::rgba(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, 1.0);
}

namespace {

// Text that does not convert falls back to black. The alpha is applied after conversion, because
// colorFromHex always returns alpha 1.
Color hex(std::string_view text, double alpha = 1.0) {
  // The palette texts are constants that always convert.
  return colorFromHex(text).value_or(Color::black()).withAlpha(alpha);
}

// The palette order is fixed: 0 background, 1 cell background, 2 font, 3 light font, 4 main number
// caption, 5 to 7 tab bar background, selected and unselected. The navigation bar tint and the
// switch tint both reuse entry 0.
Theme themeFrom(Theme::Type type, const Palette& p, platform::BarStyle style) {
  Theme t;
  t.type = type;
  t.backgroundColor = p[0];
  t.cellBackgroundColor = p[1];
  t.fontColor = p[2];
  t.fontLightColor = p[3];
  t.mainNumberCaption = p[4];
  t.tabBarBackground = p[5];
  t.tabBarSelected = p[6];
  t.tabBarUnselected = p[7];
  t.navbarTintColor = p[0];
  t.navbarStyle = style;
  t.switchTintColor = p[0];
  return t;
}

}  // namespace

// Function-local statics: created once, on first use, safely against concurrent first use.
const Palette& lightPalette() {
  static const Palette palette = {hex("#F7F9FC"),      hex("#E7EEFB"), hex("#101418"),      hex("#000000", 0.75),
                                  hex("#142550", 0.8), hex("#F4F8FC"), hex("#142550", 0.8), hex("#142550", 0.3)};
  return palette;
}

const Palette& darkPalette() {
  static const Palette palette = {hex("#14181C"),      hex("#282828"), hex("#F4F8FC"),      hex("#F4F8FC", 0.75),
                                  hex("#282D3C", 0.8), hex("#1E2226"), hex("#DCEDFF", 0.8), hex("#96A0AA", 0.3)};
  return palette;
}

const Palette& adaptivePalette() {
  // Entry i pairs light entry i with dark entry i, so the two palettes must keep the same order.
  // The first call here also builds both of them.
  static const Palette palette = [] {
    Palette p;
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = Color::dynamic(lightPalette()[i], darkPalette()[i]);
    return p;
  }();
  return palette;
}

const Theme& lightTheme() {
  // The light and adaptive themes use the default bar style, and the dark theme uses black.
  static const Theme theme = themeFrom(Theme::Type::light, lightPalette(), platform::BarStyle::defaultStyle);
  return theme;
}

const Theme& darkTheme() {
  static const Theme theme = themeFrom(Theme::Type::dark, darkPalette(), platform::BarStyle::black);
  return theme;
}

const Theme& adaptiveTheme() {
  static const Theme theme = themeFrom(Theme::Type::adaptive, adaptivePalette(), platform::BarStyle::defaultStyle);
  return theme;
}

std::shared_ptr<DefaultThemeProvider> DefaultThemeProvider::shared() {
  // One provider for the process, owned by a shared_ptr from the start.
  static const std::shared_ptr<DefaultThemeProvider> provider = std::make_shared<DefaultThemeProvider>();
  return provider;
}

std::shared_ptr<LegacyThemeProvider> LegacyThemeProvider::shared() {
  // Owned by a shared_ptr because notifyObservers calls shared_from_this(), which needs such an
  // owner. On a provider that is not owned this way, that call throws std::bad_weak_ptr.
  static const std::shared_ptr<LegacyThemeProvider> provider =
      std::make_shared<LegacyThemeProvider>(tolvane::platform::PreferencesStore::standard());
  return provider;
}

LegacyThemeProvider::LegacyThemeProvider(std::shared_ptr<tolvane::platform::PreferencesStore> store)
    : store_(std::move(store)) {
  // No store, or no stored value, gives the light theme.
  const bool dark = store_ && store_->boolForKey(kIsDarkKey).value_or(false);
  theme_ = dark ? darkTheme() : lightTheme();
}

void LegacyThemeProvider::setTheme(const Theme& theme) {
  theme_ = theme;
  // Only a theme of dark type writes true. Setting the adaptive theme stores false, so the
  // constructor picks light on the next start.
  if (store_) store_->setBool(kIsDarkKey, theme == darkTheme());
  notifyObservers();
}

void LegacyThemeProvider::addObserver(Themeable& observer) {
  // The observer is styled at once, even when it turns out to be registered already. Two calls
  // therefore apply the theme twice but register the observer once.
  observer.apply(theme_);
  // A set: an observer that is already registered is not added twice.
  std::erase_if(observers_, [](const std::weak_ptr<Themeable*>& w) { return w.expired(); });
  // The token is the shared pointer the Themeable owns. Every weak reference to it locks to that
  // same pointer, which is how a repeat is found.
  auto token = observer.weakThemeableReference().lock();
  for (const auto& w : observers_) {
    if (w.lock() == token) return;
  }
  observers_.push_back(observer.weakThemeableReference());
}

void LegacyThemeProvider::notifyObservers() {
  // Always later, from the main queue, so observers are never re-styled inside the code that set
  // the theme; the task keeps the provider alive.
  platform::MainQueue::async([self = shared_from_this()]() {
    // A snapshot of the members alive now; one destroyed by an earlier observer's apply expires
    // and is skipped.
    std::erase_if(self->observers_, [](const std::weak_ptr<Themeable*>& w) { return w.expired(); });
    // Iterating a copy lets an observer's apply add new observers without invalidating this loop.
    const std::vector<std::weak_ptr<Themeable*>> snapshot = self->observers_;
    for (const auto& weak : snapshot) {
      if (auto token = weak.lock()) (*token)->apply(self->theme_);
    }
  });
}

std::size_t LegacyThemeProvider::liveObserverCount() const {
  // Expired entries stay in the list until the next addObserver or notification removes them, so
  // this counts live entries instead of reading the size.
  return static_cast<std::size_t>(
      std::count_if(observers_.begin(), observers_.end(), [](const auto& w) { return !w.expired(); }));
}

std::shared_ptr<ThemeProvider> currentThemeProvider() {
  // The choice is made on every call. Both providers are process-wide, so callers on one system
  // version always get the same object.
  if (platform::systemVersion() >= 13) return DefaultThemeProvider::shared();
  return LegacyThemeProvider::shared();
}

void styleNavigationBar(const Theme& theme, const std::shared_ptr<platform::ScreenController>& screen) {
  // From version 13 the look goes into the shared standard and scroll-edge appearances, so bars
  // created afterwards take it. The bar gets the theme's main number caption colour as background,
  // with white title and buttons.
  if (platform::systemVersion() >= 13) {
    platform::NavigationBarAppearance appearance;
    appearance.opaqueBackground = true;
    appearance.backgroundColor = theme.mainNumberCaption;
    appearance.titleColor = Color::white();
    appearance.backButtonTitleColor = Color::white();
    appearance.buttonTitleColor = Color::white();
    platform::NavigationBarAppearance::standard() = appearance;
    platform::NavigationBarAppearance::scrollEdge() = appearance;
    // Bars already on screen are restyled as well.
    if (screen) {
      if (auto navigation = screen->navigationController()) navigation->navigationBar()->restyle();
    }
    return;
  }
  // Older systems style only the given screen's bar, with fixed colours whatever the theme: black
  // style and the same tint as the cells' line and star.
  if (!screen) return;
  auto navigation = screen->navigationController();
  if (!navigation) return;
  platform::NavigationBar* bar = navigation->navigationBar();
  bar->setBarStyle(platform::BarStyle::black);
  bar->setTintColor(Color::rgba(0.85, 0.17, 0.48, 1));
  bar->setBarTintColor(Color::rgba(70 / 255.0, 92 / 255.0, 130 / 255.0, 1));
}

}  // namespace nimbrel
