// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QColor>
#include <memory>

class QWidget;

namespace nimbrel::platform {

// The appearance a view is drawn in. A window may force light or dark; a widget outside any
// window that forces one draws in the unspecified appearance.
enum class Appearance { unspecified = 0, light = 1, dark = 2 };

// A colour: a fixed RGBA value, or a dynamic colour that resolves to one of two values by the
// appearance of the view that draws it (light for the light appearance, dark otherwise).
class Color {
 public:
  Color() = default;                                        // clear
  Color(const QColor& rgba) : light_(rgba), dark_(rgba) {}  // NOLINT: a fixed colour converts implicitly
  static Color rgba(double red, double green, double blue, double alpha = 1.0);
  static Color dynamic(const Color& light, const Color& dark);

  // The platform's named standard colours.
  static Color clear() { return Color(QColor(0, 0, 0, 0)); }
  static Color white() { return Color(QColor(255, 255, 255)); }
  static Color black() { return Color(QColor(0, 0, 0)); }
  static Color blue() { return Color(QColor(0, 122, 255)); }
  static Color lightGray() { return Color(QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0)); }
  static Color gray() { return Color(QColor::fromRgbF(0.5, 0.5, 0.5)); }
  static Color red() { return Color(QColor(255, 59, 48)); }

  bool isDynamic() const { return dynamic_; }
  QColor resolved(Appearance appearance) const;
  // Resolved in the appearance of the given widget.
  QColor resolved(const QWidget* widget) const;
  // The same colour (both values when dynamic) with another alpha component.
  Color withAlpha(double alpha) const;

  bool operator==(const Color& other) const {
    return dynamic_ == other.dynamic_ && light_ == other.light_ && dark_ == other.dark_;
  }

 private:
  QColor light_{0, 0, 0, 0};
  QColor dark_{0, 0, 0, 0};
  bool dynamic_ = false;
};

// The appearance that applies to a widget: the nearest forced appearance among the widget and
// its ancestors (across popup and dialog parents), or unspecified.
Appearance appearanceOf(const QWidget* widget);

}  // namespace nimbrel::platform
