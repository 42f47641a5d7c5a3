// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/Color.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace nimbrel::platform {

Color Color::rgba(double red, double green, double blue, double alpha) {
  // Each component is clamped into 0..1 before conversion, so rgba(1.2, -0.1, 0.5) gives red 1,
  // green 0 and blue 0.5 at full alpha.
  auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
  return Color(QColor::fromRgbF(static_cast<float>(unit(red)), static_cast<float>(unit(green)),
                                static_cast<float>(unit(blue)), static_cast<float>(unit(alpha))));
}

Color Color::dynamic(const Color& light, const Color& dark) {
  Color c;
  // Each side is resolved once here, so a dynamic argument gives only its light value to the light
  // side and only its dark value to the dark side; nesting flattens to two fixed values.
  c.light_ = light.resolved(Appearance::light);
  c.dark_ = dark.resolved(Appearance::dark);
  c.dynamic_ = true;
  return c;
}

QColor Color::resolved(Appearance appearance) const {
  // Only an explicitly light context gets the light value; dark and unspecified get dark.
  return appearance == Appearance::light ? light_ : dark_;
}

QColor Color::resolved(const QWidget* widget) const { return resolved(appearanceOf(widget)); }

Color Color::withAlpha(double alpha) const {
  Color c = *this;
  // The alpha is clamped the same way and set on both values, so a dynamic colour stays dynamic.
  const float a = static_cast<float>(std::clamp(alpha, 0.0, 1.0));
  c.light_.setAlphaF(a);
  c.dark_.setAlphaF(a);
  return c;
}

Appearance appearanceOf(const QWidget* widget) {
  // The nearest widget whose nimbrelAppearance property holds 1 or 2 decides; a missing property
  // or any other value is passed over and the walk goes on up.
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const QVariant v = w->property("nimbrelAppearance");
    if (v.isValid()) {
      const int value = v.toInt();
      if (value == static_cast<int>(Appearance::light)) return Appearance::light;
      if (value == static_cast<int>(Appearance::dark)) return Appearance::dark;
    }
  }
  return Appearance::unspecified;
}

}  // namespace nimbrel::platform
