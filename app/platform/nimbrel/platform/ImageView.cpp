// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/ImageView.h"

#include <QPainter>

namespace nimbrel::platform {

// Turns on the translucent-background attribute, so the widget does not fill the area that the
// aspect-fitted image leaves uncovered.
ImageView::ImageView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void ImageView::setImage(std::optional<Image> image) {
  image_ = std::move(image);
  update();
}

void ImageView::setTintColor(const Color& color) {
  tint_ = color;
  update();
}

QSize ImageView::sizeHint() const {
  // A view without an image asks for 24x24. With an image it asks for the natural size capped on
  // each side separately, so 300x100 becomes 256x100.
  if (!image_) return QSize(24, 24);
  return image_->size().toSize().boundedTo(QSize(256, 256));
}

void ImageView::paintEvent(QPaintEvent*) {
  if (!image_) return;
  QPainter painter(this);
  // The tint is resolved at each paint, so it follows the view's current appearance.
  image_->draw(painter, QRectF(rect()), tint_.resolved(this));
}

}  // namespace nimbrel::platform
