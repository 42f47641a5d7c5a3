// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/CodeChip.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/Pasteboard.h"
#include "nimbrel/platform/Styling.h"

namespace nimbrel {

namespace {
// The horizontal padding on each side. sizeHint and paintEvent both use it, so the text and the
// copy mark move together when it changes.
constexpr int kPadX = 10;
constexpr int kPadY = 3;
}  // namespace

CodeChip::CodeChip(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QStringLiteral("codeChip"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(12);
  font.setBold(true);
  setFont(font);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // The chip stays hidden until setCode gives it a non-empty code.
  setVisible(false);
  // Registering as a theme observer is how apply receives the theme that sets background_ and
  // foreground_.
  currentThemeProvider()->addObserver(*this);
  // A click or tap goes through copyCode, the same path that pastes the code and calls the copied
  // handler.
  connect(this, &QAbstractButton::clicked, this, [this] { copyCode(); });
}

void CodeChip::setCode(const QString& code) {
  setText(code);
  setToolTip(code.isEmpty() ? QString() : platform::localized("copy_code_hint"));
  setAccessibleName(code);
  // An empty code hides the chip. updateGeometry makes the layout ask sizeHint again for the new
  // text width.
  setVisible(!code.isEmpty());
  updateGeometry();
}

QSize CodeChip::sizeHint() const {
  const QFontMetrics metrics(font());
  // The width is the text advance, plus padding on both sides, plus one line height and 4 px for
  // the copy mark and its gap. For example, 60 px of text at line height 16 gives 100 x 22.
  return {metrics.horizontalAdvance(text()) + 2 * kPadX + metrics.height() + 4, metrics.height() + 2 * kPadY};
}

std::vector<platform::TableRowAction> copyCodeActions(const std::optional<std::string>& code,
                                                      std::function<void()> copied) {
  // An absent or empty code yields no row action.
  if (!code || code->empty()) return {};
  const QString text = QString::fromStdString(*code);
  // The text and the handler are captured by value, so the action works after the caller's
  // optional is gone.
  return {{platform::localized("copyCodeAction"), [text, copied = std::move(copied)]() {
             platform::Pasteboard::general().setString(text);
             if (copied) copied();
           }}};
}

QString spokenCode(const std::optional<std::string>& code) {
  if (!code || code->empty()) return {};
  return platform::localized("code_notification_title").arg(QString::fromStdString(*code));
}

void CodeChip::copyCode() {
  // An empty chip copies nothing and does not call the handler.
  if (text().isEmpty()) return;
  platform::Pasteboard::general().setString(text());
  if (copied_) copied_(*this);
}

void CodeChip::apply(const Theme& theme) {
  // An accent that reads on both the light and the dark cells.
  const Color lightBackground(QColor(222, 234, 255)), darkBackground(QColor(38, 64, 110));
  const Color lightInk(QColor(20, 70, 170)), darkInk(QColor(190, 214, 255));
  switch (theme.type) {
    case Theme::Type::light:
      background_ = lightBackground;
      foreground_ = lightInk;
      break;
    case Theme::Type::dark:
      background_ = darkBackground;
      foreground_ = darkInk;
      break;
    // Adaptive colours stay dynamic; resolved(this) picks light or dark at paint time.
    case Theme::Type::adaptive:
      background_ = Color::dynamic(lightBackground, darkBackground);
      foreground_ = Color::dynamic(lightInk, darkInk);
      break;
  }
  update();
}

void CodeChip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts the antialiased outline on pixel centres, so the widget rect does
  // not clip it.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  // A radius of half the height turns the box into a pill.
  path.addRoundedRect(box, box.height() / 2, box.height() / 2);
  QColor fill = background_.resolved(this);
  // While pressed, the fill is drawn 15% darker.
  if (isDown()) fill = fill.darker(115);
  painter.fillPath(path, fill);
  const QColor ink = foreground_.resolved(this);
  if (platform::showsFocusFrame(this)) {
    // The focus ring inside the chip, in its ink: the style's selection colour lies too close to
    // the dark chip.
    QPainterPath ring;
    const QRectF inner = box.adjusted(1, 1, -1, -1);
    ring.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    painter.setPen(QPen(ink, 2));
    painter.drawPath(ring);
  }
  const QFontMetrics metrics(font());
  // A small copy mark after the code: two overlapping squares.
  const int mark = metrics.height() - 6;
  // The text box ends before the mark and its 4 px gap, which is the same room sizeHint reserves.
  const QRect textRect(kPadX, 0, width() - 2 * kPadX - mark - 4, height());
  painter.setPen(ink);
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
  // The mark sits kPadX from the right edge and is centred vertically.
  const int x = width() - kPadX - mark;
  const int y = (height() - mark) / 2;
  QPen pen(ink, 1.2);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(x + 2.5, y + 0.5, mark - 3, mark - 3), 1.5, 1.5);
  // The front square is filled with the chip colour so that it covers the part of the back square
  // it overlaps.
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(x + 0.5, y + 2.5, mark - 3, mark - 3), 1.5, 1.5);
}

}  // namespace nimbrel
