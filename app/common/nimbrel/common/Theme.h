// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "nimbrel/platform/Color.h"
#include "nimbrel/platform/NavigationBar.h"

namespace tolvane::platform {
class PreferencesStore;
}

namespace nimbrel {

namespace platform {
class ScreenController;
}
using platform::Color;

// The colours of every screen and cell.
struct Theme {
  enum class Type : std::uint8_t { light = 0, dark = 1, adaptive = 2 };

  Type type = Type::light;
  Color backgroundColor;
  Color cellBackgroundColor;
  Color fontColor;
  Color fontLightColor;
  Color mainNumberCaption;
  Color tabBarBackground;
  Color tabBarSelected;
  Color tabBarUnselected;
  Color navbarTintColor;
  platform::BarStyle navbarStyle = platform::BarStyle::defaultStyle;
  Color switchTintColor;

  // Themes are the same theme when they are of the same type; colours take no part.
  bool operator==(const Theme& other) const { return type == other.type; }
};

// "#RRGGBB" (blanks around it, either case, the "#" optional) to an opaque colour; no value when
// the text is not six characters long after trimming and removing one leading "#".
std::optional<Color> colorFromHex(std::string_view text);

// The eight entries of a palette.
using Palette = std::array<Color, 8>;
const Palette& lightPalette();
const Palette& darkPalette();
const Palette& adaptivePalette();

const Theme& lightTheme();
const Theme& darkTheme();
const Theme& adaptiveTheme();

// Keys of the standard preferences suite.
inline constexpr const char* kAppDarkModeKey = "app_dark_mode";
inline constexpr const char* kIsDarkKey = "isDark";

// A screen or cell that takes its colours from the theme.
class Themeable {
 public:
  Themeable() : token_(std::make_shared<Themeable*>(this)) {}
  Themeable(const Themeable&) : Themeable() {}
  Themeable& operator=(const Themeable&) { return *this; }
  virtual ~Themeable() = default;

  virtual void apply(const Theme& theme) = 0;

  // A weak reference that expires when this object is destroyed, whoever owns it.
  std::weak_ptr<Themeable*> weakThemeableReference() const { return token_; }

 private:
  std::shared_ptr<Themeable*> token_;
};

class ThemeProvider {
 public:
  virtual ~ThemeProvider() = default;
  virtual Theme theme() const = 0;
  // Applies the current theme to the observer before returning.
  virtual void addObserver(Themeable& observer) = 0;
};

// Systems from version 13 on: one adaptive theme whose colours resolve by appearance.
class DefaultThemeProvider : public ThemeProvider {
 public:
  static std::shared_ptr<DefaultThemeProvider> shared();
  Theme theme() const override { return adaptiveTheme(); }
  void addObserver(Themeable& observer) override { observer.apply(theme()); }
};

// Older systems: a light or dark theme, remembered in "isDark"; observers are re-styled after a
// change, from the main queue.
class LegacyThemeProvider : public ThemeProvider, public std::enable_shared_from_this<LegacyThemeProvider> {
 public:
  static std::shared_ptr<LegacyThemeProvider> shared();
  explicit LegacyThemeProvider(std::shared_ptr<tolvane::platform::PreferencesStore> store);

  Theme theme() const override { return theme_; }
  // Stores the theme, writes "isDark" and notifies the observers (also when it is unchanged).
  void setTheme(const Theme& theme);
  void addObserver(Themeable& observer) override;
  void notifyObservers();
  std::size_t liveObserverCount() const;

 private:
  std::shared_ptr<tolvane::platform::PreferencesStore> store_;
  Theme theme_;
  std::vector<std::weak_ptr<Themeable*>> observers_;
};

// The provider for the running system version.
std::shared_ptr<ThemeProvider> currentThemeProvider();

// The navigation bar of the message-list screens.
void styleNavigationBar(const Theme& theme, const std::shared_ptr<platform::ScreenController>& screen);

}  // namespace nimbrel
