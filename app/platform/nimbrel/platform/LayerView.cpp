// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/LayerView.h"

#include <QPainter>
#include <QPainterPath>

namespace nimbrel::platform {

// Style-sheet backgrounds are not drawn, which leaves paintEvent's rounded fill as the only
// background.
LayerView::LayerView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_StyledBackground, false); }

void LayerView::setLayerBackgroundColor(const Color& color) {
  background_ = color;
  update();
}

void LayerView::setCornerRadius(double radius, bool topCornersOnly) {
  radius_ = radius;
  topOnly_ = topCornersOnly;
  update();
}

void LayerView::paintEvent(QPaintEvent*) {
  const QColor color = background_.resolved(this);
  // A fully transparent colour skips the painter entirely.
  if (color.alpha() == 0) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  const QRectF r = rect();
  if (topOnly_) {
    // Round the top corners; the bottom edge runs straight past the radius.
    path.addRoundedRect(r.adjusted(0, 0, 0, radius_), radius_, radius_);
    // The rect is stretched down by the radius, which pushes the bottom rounded corners below the
    // view. Intersecting with the view rect then cuts them off. For example, a 100x40 view with
    // radius 8 rounds a 100x48 rect and keeps its top 40.
    path = path.intersected([&] {
      QPainterPath clip;
      clip.addRect(r);
      return clip;
    }());
  } else {
    path.addRoundedRect(r, radius_, radius_);
  }
  painter.fillPath(path, color);
}

}  // namespace nimbrel::platform
