// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/StarRatingView.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/StarRatingAccessibility.h"
#include "nimbrel/platform/Styling.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace nimbrel::platform {

namespace {
// Ten points alternate between the outer radius and an inner one at 45% of it, 36 degrees apart
// from straight up; the whole star is moved down by 8% of the outer radius. For a 30-pixel star:
// outer 15, inner 6.75, shift 1.2.
QPainterPath starPath(const QRectF& r) {
  QPainterPath path;
  const QPointF c = r.center();
  const double outer = r.width() / 2;
  const double inner = outer * 0.45;
  for (int i = 0; i < 10; ++i) {
    const double radius = (i % 2 == 0) ? outer : inner;
    const double angle = (-90.0 + i * 36.0) * M_PI / 180.0;
    const QPointF p(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle) + outer * 0.08);
    if (i == 0)
      path.moveTo(p);
    else
      path.lineTo(p);
  }
  path.closeSubpath();
  return path;
}
}  // namespace

StarRatingView::StarRatingView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  installStarRatingAccessibility();
  setAccessibleName(localized("ratingName"));
}

void StarRatingView::setRating(double rating) {
  const double before = rating_;
  // A non-finite value becomes 0; any other is clamped to 0 through the number of stars, so 7 with
  // 5 stars becomes 5.
  rating_ = std::isfinite(rating) ? std::clamp(rating, 0.0, static_cast<double>(totalStars_)) : 0.0;
  update();
  // The view repaints on every call, but screen readers are told only when the value really
  // changed.
  if (rating_ != before) {
    QAccessibleValueChangeEvent changed(this, rating_);
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
  }
}

QString StarRatingView::ratingText() const {
  // Whole stars are all a touch or a key can choose; a rating set in code may be a fraction.
  const QString stars =
      rating_ == std::floor(rating_) ? QString::number(static_cast<int>(rating_)) : QLocale().toString(rating_, 'f', 1);
  return localized("ratingValue").arg(stars).arg(totalStars_);
}

void StarRatingView::stepRating(int stars) {
  if (stars == 0) return;
  // Steps start from the whole star on the side of the move: from 2.5, up gives 3 and down gives
  // 2. The clamp to at least 1 means stepping down from 0 gives 1.
  const double from = stars > 0 ? std::floor(rating_) : std::ceil(rating_);
  setRating(std::clamp(from + stars, 1.0, static_cast<double>(totalStars_)));
}

void StarRatingView::chooseRating() {
  // A touch or key can never report zero stars: an unset rating becomes one star before the
  // handler runs.
  if (rating_ < 1) setRating(1);
  finishTouch();
}

void StarRatingView::setTotalStars(int stars) {
  // The count is kept between 1 and 10, and the current rating is reapplied so it is clamped to
  // the new maximum (4 stars of 5, cut to 3 stars, becomes 3).
  totalStars_ = std::clamp(stars, 1, 10);
  setRating(rating_);
  updateGeometry();
}

void StarRatingView::setStarSize(double size) {
  // Size and margin are clamped so the geometry stays within bounds; each changes both the size
  // hint and the painting.
  starSize_ = std::clamp(size, 8.0, 128.0);
  updateGeometry();
  update();
}

void StarRatingView::setStarMargin(double margin) {
  starMargin_ = std::clamp(margin, 0.0, 64.0);
  updateGeometry();
  update();
}

void StarRatingView::setFilledColor(const Color& color) {
  filled_ = color;
  update();
}

void StarRatingView::setEmptyBorderColor(const Color& color) {
  emptyBorder_ = color;
  update();
}

QSize StarRatingView::sizeHint() const {
  // Stars plus the margins between them, with 2 pixels of padding on each side, matching where
  // paintEvent starts drawing. Defaults give 5×30 + 4×6 + 4 = 178 by 34.
  return QSize(static_cast<int>(std::ceil(totalStars_ * starSize_ + (totalStars_ - 1) * starMargin_)) + 4,
               static_cast<int>(std::ceil(starSize_)) + 4);
}

double StarRatingView::ratingAt(const QPoint& point) const {
  const double step = starSize_ + starMargin_;
  // The 2-pixel padding is removed and the x divided by one star plus its margin, so a margin
  // counts toward the star on its left: x = 40 gives floor(38 / 36) + 1 = star 2. Points left of
  // the first star or past the last one give 1 or the total.
  const int star = static_cast<int>(std::floor((point.x() - 2) / step)) + 1;
  return std::clamp(star, 1, totalStars_);
}

void StarRatingView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor fill = filled_.resolved(this);
  const QColor border = emptyBorder_.resolved(this);
  for (int i = 0; i < totalStars_; ++i) {
    const QRectF r(2 + i * (starSize_ + starMargin_), 2, starSize_, starSize_);
    const QPainterPath path = starPath(r);
    // Each star is filled by the part of the rating that falls on it: with rating 2.5 the third
    // star (i = 2) gets 0.5 and only its left half is filled through the clip.
    const double amount = std::clamp(rating_ - i, 0.0, 1.0);
    if (amount > 0) {
      p.save();
      p.setClipRect(QRectF(r.left(), r.top(), r.width() * amount, r.height()));
      p.fillPath(path, fill);
      p.restore();
    }
    // The outline is stroked on every star, after the fill, so filled and empty stars keep the
    // same border.
    p.strokePath(path, QPen(border, 1.2));
  }
  if (showsFocusFrame(this)) {
    p.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  }
}

void StarRatingView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The flag ties moves and the release to a press that started on this view.
  touching_ = true;
  setRating(ratingAt(event->position().toPoint()));
}

void StarRatingView::mouseMoveEvent(QMouseEvent* event) {
  if (touching_) setRating(ratingAt(event->position().toPoint()));
}

void StarRatingView::mouseReleaseEvent(QMouseEvent* event) {
  // Only the left button's release after a press here reports the rating; the flag is cleared
  // first.
  if (!touching_ || event->button() != Qt::LeftButton) return;
  touching_ = false;
  finishTouch();
}

void StarRatingView::keyPressEvent(QKeyEvent* event) {
  // The keypad modifier is masked out, so keypad arrows still step; any other modifier hands the
  // key to the base class.
  if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    // Alt+Left is "back", not one star less.
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
      stepRating(-1);
      break;
    case Qt::Key_Right:
    case Qt::Key_Up:
      stepRating(1);
      break;
    // Home goes to one star, not zero; none of these keys sets zero.
    case Qt::Key_Home:
      setRating(1);
      break;
    case Qt::Key_End:
      setRating(totalStars_);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // Return, Enter and Space report the rating just as lifting the finger does.
      chooseRating();
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

void StarRatingView::finishTouch() {
  // The handler gets the rating as it stands, whole stars from touches and keys.
  if (didTouch_) didTouch_(rating_);
}

}  // namespace nimbrel::platform
