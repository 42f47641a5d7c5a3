// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/Button.h"
#include "nimbrel/platform/Styling.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace nimbrel::platform {

namespace {
// Space on each side of the content in both sizeHint and paintEvent. kImageTitleGap separates
// image and title.
constexpr int kPadding = 8;
constexpr int kImageTitleGap = 6;
}  // namespace

Button::Button(QWidget* parent) : QAbstractButton(parent) {
  // Tab reaches the button but a click does not focus it. WA_Hover repaints on hover, and the
  // fixed vertical policy pins the height to sizeHint.
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void Button::setTitle(const QString& title) {
  setText(title);
  updateGeometry();
  update();
}

void Button::setTitleColor(const Color& color, State state) {
  // One optional colour per State, indexed by the enum's value.
  titleColors_[static_cast<int>(state)] = color;
  update();
}

Color Button::titleColor(State state) const {
  // Falls back first to the state's own colour, then to the colour in slot 0, then to the tint.
  // For example, with only slot 0 set to blue, disabled gives blue at 40% alpha and highlighted
  // gives plain blue.
  if (const auto& c = titleColors_[static_cast<int>(state)]) return *c;
  if (state != State::normal) {
    if (const auto& normal = titleColors_[0]) return state == State::disabled ? normal->withAlpha(0.4) : *normal;
  }
  return tint_;
}

void Button::setTitleFont(const QFont& font) {
  setFont(font);
  updateGeometry();
  update();
}

void Button::setImage(std::optional<Image> image) {
  image_ = std::move(image);
  updateGeometry();
  update();
}

void Button::setTintColor(const Color& color) {
  tint_ = color;
  update();
}

void Button::setLayerBackgroundColor(const Color& color) {
  background_ = color;
  update();
}

void Button::setLayerBorderColor(const Color& color) {
  borderColor_ = color;
  update();
}

void Button::setLayerBorderWidth(double width) {
  // Negative widths and radii are clamped to 0.
  borderWidth_ = std::max(0.0, width);
  update();
}

void Button::setLayerCornerRadius(double radius) {
  cornerRadius_ = std::max(0.0, radius);
  update();
}

void Button::setFocusFrameColor(std::optional<Color> color) {
  focusFrame_ = std::move(color);
  update();
}

Button::State Button::currentState() const {
  // Disabled wins over pressed.
  if (!isEnabled()) return State::disabled;
  if (isDown()) return State::highlighted;
  return State::normal;
}

QColor Button::currentTitleColor() const {
  QColor c = titleColor(currentState()).resolved(this);
  // Without a highlighted colour of its own, a pressed title shows the fallback colour at half
  // alpha.
  if (currentState() == State::highlighted && !titleColors_[static_cast<int>(State::highlighted)])
    c.setAlphaF(c.alphaF() * 0.5f);
  return c;
}

QSize Button::sizeHint() const {
  const QFontMetrics fm(font());
  int width = 2 * kPadding;
  // The width is 16 plus the title's advance, plus the image scaled to 24 high and a 6 px gap. The
  // height is at least 32, font height plus 16, or image height plus 16. A 48×48 image with no
  // title gives 40×40.
  int height = std::max(fm.height() + 2 * kPadding, 32);
  if (!text().isEmpty()) width += fm.horizontalAdvance(text());
  if (image_) {
    const QSizeF s = image_->size().scaled(QSizeF(1000, 24), Qt::KeepAspectRatio);
    width += static_cast<int>(s.width()) + (text().isEmpty() ? 0 : kImageTitleGap);
    height = std::max(height, static_cast<int>(s.height()) + 2 * kPadding);
  }
  return QSize(std::max(width, 32), height);
}

QSize Button::minimumSizeHint() const { return QSize(32, 32); }

void Button::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Inset by half the border width so the stroke stays inside the widget.
  const QRectF bounds =
      QRectF(rect()).adjusted(borderWidth_ / 2, borderWidth_ / 2, -borderWidth_ / 2, -borderWidth_ / 2);
  QPainterPath path;
  path.addRoundedRect(bounds, cornerRadius_, cornerRadius_);
  const QColor bg = background_.resolved(this);
  if (bg.alpha() > 0) p.fillPath(path, bg);
  const QColor border = borderColor_.resolved(this);
  if (borderWidth_ > 0 && border.alpha() > 0) p.strokePath(path, QPen(border, borderWidth_));
  // The pressed darkening shows only on buttons that draw a background.
  if (isDown() && bg.alpha() > 0) p.fillPath(path, QColor(0, 0, 0, 40));

  const QColor titleColor = currentTitleColor();
  const QFontMetrics fm(font());
  const int textWidth = text().isEmpty() ? 0 : fm.horizontalAdvance(text());
  QSizeF imageSize;
  if (image_) {
    // Beside a title, the image is at most 28 high and height minus 8, and up to four times as
    // wide. An image with no size becomes a square of that side. Alone, it fills the button less 8
    // px, up to 64×64.
    const qreal side = std::min<qreal>(height() - 2 * 4, 28);
    imageSize = image_->size().isEmpty() ? QSizeF(side, side)
                                         : image_->size().scaled(QSizeF(side * 4, side), Qt::KeepAspectRatio);
    if (text().isEmpty())
      imageSize =
          image_->size().scaled(QSizeF(rect().size()) - QSizeF(8, 8), Qt::KeepAspectRatio).boundedTo(QSizeF(64, 64));
  }
  const qreal gap = (image_ && textWidth > 0) ? kImageTitleGap : 0;
  // The content is centred and capped at the inner width. With width 100, a 20 px image and a 50
  // px title, the content is 76 wide and starts at x = 12.
  const qreal contentWidth = std::min<qreal>(imageSize.width() + gap + textWidth, width() - 2 * kPadding);
  qreal x = (width() - contentWidth) / 2;
  if (image_) {
    QColor tint = tint_.resolved(this);
    if (!isEnabled()) tint.setAlphaF(tint.alphaF() * 0.4f);
    if (isDown()) tint.setAlphaF(tint.alphaF() * 0.5f);
    image_->draw(p, QRectF(QPointF(x, (height() - imageSize.height()) / 2), imageSize), tint);
    x += imageSize.width() + gap;
  }
  if (textWidth > 0) {
    p.setPen(titleColor);
    // The title runs to 4 px before the right edge and is elided there.
    const QRectF textRect(x, 0, std::max<qreal>(0, width() - x - kPadding / 2.0), height());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(text(), Qt::ElideRight, static_cast<int>(textRect.width())));
  }
  // The frame is hidden while pressed. Its colour is the set focus-frame colour, else the title
  // colour on a drawn background, else the palette highlight.
  if (showsFocusFrame(this) && focusPolicy() != Qt::NoFocus && !isDown()) {
    // On a background of its own the frame takes the title's colour, which is chosen to read on it;
    // the selection colour may not (a light blue on a dark blue band).
    QColor frame = palette().color(QPalette::Highlight);
    if (focusFrame_) {
      frame = focusFrame_->resolved(this);
    } else if (bg.alpha() > 0) {
      frame = titleColor;
    }
    QPen focusPen(frame, 2);
    p.setPen(focusPen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), std::max(cornerRadius_, 4.0),
                      std::max(cornerRadius_, 4.0));
  }
}

void Button::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange) update();
}

void Button::keyPressEvent(QKeyEvent* event) {
  // Return or Enter on an enabled button clicks it with the press animation. On a disabled button
  // they go to the base class.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
    animateClick();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace nimbrel::platform
