// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QWidget>

#include "nimbrel/platform/Color.h"

namespace nimbrel::platform {

// A plain view with a layer: a background colour (resolved in the view's appearance while
// painting) and a corner radius, optionally for the top corners only.
class LayerView : public QWidget {
  Q_OBJECT
  // For forms: the radius of all four corners.
  Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)

 public:
  explicit LayerView(QWidget* parent = nullptr);

  void setLayerBackgroundColor(const Color& color);
  const Color& layerBackgroundColor() const { return background_; }
  void setCornerRadius(double radius, bool topCornersOnly = false);
  double cornerRadius() const { return radius_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Color background_ = Color::clear();
  double radius_ = 0;
  bool topOnly_ = false;
};

}  // namespace nimbrel::platform
