// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/NavigationBar.h"
#include "nimbrel/platform/Localization.h"

#include <QPainter>
#include <QResizeEvent>

#include "nimbrel/platform/Button.h"
#include "nimbrel/platform/Image.h"

namespace nimbrel::platform {

namespace {
constexpr int kSideMargin = 4;
}

NavigationBarAppearance& NavigationBarAppearance::standard() {
  static NavigationBarAppearance appearance;
  return appearance;
}

NavigationBarAppearance& NavigationBarAppearance::scrollEdge() {
  static NavigationBarAppearance appearance;
  return appearance;
}

NavigationBar::NavigationBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("NavigationBar"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(48);
  backButton_ = new Button(this);
  backButton_->setObjectName(QStringLiteral("NavigationBarBackButton"));
  backButton_->setAccessibleName(localized("backAction"));
  backButton_->setImage(Image::named(QStringLiteral("back_chevron"))
                            .value_or(Image())
                            .withRenderingMode(Image::RenderingMode::alwaysTemplate));
  backButton_->hide();
  connect(backButton_, &QAbstractButton::clicked, this, &NavigationBar::backRequested);
  restyle();
}

void NavigationBar::setBarStyle(BarStyle style) {
  barStyle_ = style;
  restyle();
}

void NavigationBar::setTintColor(std::optional<Color> color) {
  tint_ = std::move(color);
  restyle();
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
  barTint_ = std::move(color);
  restyle();
}

void NavigationBar::restyle() {
  appearance_ = NavigationBarAppearance::standard();
  const QColor button = resolvedButtonColor(true);
  Color back = backTint_ ? *backTint_ : Color(button);
  backButton_->setTintColor(back);
  backButton_->setTitleColor(back, Button::State::normal);
  // The selection colour can lie close to the bar's own: buttons on the bar frame their focus in
  // the colour of their titles, which is chosen to read on the bar.
  backButton_->setFocusFrameColor(back);
  const Color buttons(resolvedButtonColor(false));
  for (QWidget* view : {titleView_, rightView_}) {
    if (auto* button = qobject_cast<Button*>(view)) button->setFocusFrameColor(buttons);
  }
  update();
}

QColor NavigationBar::resolvedBackground() const {
  if (barTint_) return barTint_->resolved(this);
  if (appearance_.backgroundColor) return appearance_.backgroundColor->resolved(this);
  if (barStyle_ == BarStyle::black) return QColor(24, 24, 26);
  return plainBackground();
}

QColor NavigationBar::plainBackground() const {
  return appearanceOf(this) == Appearance::light ? QColor(248, 248, 248) : QColor(30, 30, 32);
}

QColor NavigationBar::resolvedTitleColor() const {
  if (appearance_.titleColor) return appearance_.titleColor->resolved(this);
  if (barStyle_ == BarStyle::black) return Qt::white;
  return appearanceOf(this) == Appearance::light ? QColor(16, 20, 24) : QColor(244, 248, 252);
}

QColor NavigationBar::resolvedButtonColor(bool back) const {
  if (tint_) return tint_->resolved(this);
  if (back && appearance_.backButtonTitleColor) return appearance_.backButtonTitleColor->resolved(this);
  if (appearance_.buttonTitleColor) return appearance_.buttonTitleColor->resolved(this);
  return QColor(0, 122, 255);
}

void NavigationBar::setContent(const QString& title, QWidget* titleView, bool showsBack, const QString& backTitle,
                               std::optional<Color> backTint, QWidget* rightView) {
  title_ = title;
  if (titleView_ != titleView) {
    // The previous title view belongs to its screen's item: hand it back.
    if (titleView_ != nullptr && titleView_->parent() == this) {
      titleView_->hide();
      titleView_->setParent(nullptr);
    }
    titleView_ = titleView;
    if (titleView_ != nullptr) {
      titleView_->setParent(this);
      titleView_->show();
    }
  }
  if (rightView_ != rightView) {
    if (rightView_ != nullptr && rightView_->parent() == this) delete rightView_;
    rightView_ = rightView;
    if (rightView_ != nullptr) {
      rightView_->setParent(this);
      rightView_->show();
    }
  }
  backTint_ = std::move(backTint);
  backButton_->setTitle(backTitle);
  backButton_->setVisible(showsBack);
  // Tab goes along the bar as it reads: back, title, the item on the right; views put into the
  // bar later would otherwise come last in the window's chain.
  QWidget* previous = backButton_;
  for (QWidget* view : {titleView_, rightView_}) {
    if (view == nullptr) continue;
    QWidget::setTabOrder(previous, view);
    previous = view;
  }
  restyle();
  layoutContent();
}

void NavigationBar::resizeEvent(QResizeEvent*) { layoutContent(); }

void NavigationBar::layoutContent() {
  const int h = height();
  int left = kSideMargin;
  int right = width() - kSideMargin;
  if (backButton_->isVisible()) {
    const int w = std::min(backButton_->sizeHint().width(), width() / 3);
    backButton_->setGeometry(left, 0, w, h);
    left += w;
  }
  if (rightView_ != nullptr) {
    const int w = std::min(rightView_->sizeHint().width(), width() / 3);
    rightView_->setGeometry(right - w, 0, w, h);
    right -= w;
  }
  if (titleView_ != nullptr) {
    // Centred in the bar while it fits between the side items.
    const int side = std::max(left, width() - right);
    const int available = std::max(0, width() - 2 * side);
    const int w = std::min(titleView_->sizeHint().width(), available);
    const int th = std::min(titleView_->sizeHint().height(), h);
    titleView_->setGeometry((width() - w) / 2, (h - th) / 2, w, th);
  }
}

void NavigationBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QColor background = resolvedBackground();
  if (appearance_.opaqueBackground && background.alpha() < 255) {
    // An opaque bar lays a translucent colour over its own plain background, as a band of the
    // same colour on a screen shows it over the screen: dropping the alpha would give a darker,
    // different colour than the band beside it.
    const QColor under = plainBackground();
    const double a = background.alphaF();
    background = QColor::fromRgbF(background.redF() * a + under.redF() * (1 - a),
                                  background.greenF() * a + under.greenF() * (1 - a),
                                  background.blueF() * a + under.blueF() * (1 - a));
  }
  p.fillRect(rect(), background);
  if (titleView_ == nullptr && !title_.isEmpty()) {
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(resolvedTitleColor());
    const int side = std::max(backButton_->isVisible() ? backButton_->geometry().right() + 1 : 0, 56);
    const QRect textRect(side, 0, std::max(0, width() - 2 * side), height());
    p.drawText(textRect, Qt::AlignCenter, QFontMetrics(f).elidedText(title_, Qt::ElideRight, textRect.width()));
  }
}

}  // namespace nimbrel::platform
