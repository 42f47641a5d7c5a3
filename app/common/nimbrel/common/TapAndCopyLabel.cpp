// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/TapAndCopyLabel.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "nimbrel/platform/ElidedLabel.h"

#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/Pasteboard.h"

namespace nimbrel {

TapAndCopyLabel::TapAndCopyLabel(QWidget* parent) : platform::ElidedLabel(parent) {
  // One line unless its form or its owner asks it to wrap; wrapping, an address takes the lines it needs.
  setWordWrap(false);
  // Caps the lines a wrapping label may take at kMostLines.
  setMaximumLineCount(kMostLines);
  // No selection and no context menu until awakeFromLayout turns interaction on.
  setTextInteractionFlags(Qt::NoTextInteraction);
  setContextMenuPolicy(Qt::NoContextMenu);
}

void TapAndCopyLabel::awakeFromLayout() {
  // The guard creates the recognizer only once, however often this runs.
  if (longPress_ != nullptr) return;
  // The recognizer calls handleLongPressGesture on each change of its state.
  longPress_ = new platform::LongPressGestureRecognizer(
      this, [this](platform::LongPressGestureRecognizer& r) { handleLongPressGesture(r); });
  // User interaction on.
  setContextMenuPolicy(Qt::DefaultContextMenu);
  setFocusPolicy(Qt::ClickFocus);
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void TapAndCopyLabel::handleLongPressGesture(platform::LongPressGestureRecognizer& recognizer) {
  // Acting only on the began state opens one menu per press instead of one per gesture update.
  if (recognizer.state() != platform::LongPressGestureRecognizer::State::began) return;
  QWidget* view = recognizer.view();
  QWidget* superview = view != nullptr ? view->parentWidget() : nullptr;
  // A parent is needed because the menu is placed from the view's geometry, which is in its
  // parent's coordinates.
  if (view == nullptr || superview == nullptr) return;
  auto* label = qobject_cast<TapAndCopyLabel*>(view);
  // The menu opens only when the label takes focus, so a Copy shortcut that follows reaches
  // keyPressEvent.
  if (label == nullptr || !label->becomeFirstResponder()) return;
  label->showEditMenu(view->geometry());
}

bool TapAndCopyLabel::becomeFirstResponder() {
  // Focus is taken only when canBecomeFirstResponder allows it; otherwise the caller gets false
  // and shows no menu.
  if (!canBecomeFirstResponder()) return false;
  setFocus(Qt::OtherFocusReason);
  return true;
}

void TapAndCopyLabel::showEditMenu(const QRect& targetInSuperview) {
  // Only one edit menu is open at a time; WA_DeleteOnClose makes each menu delete itself once
  // closed.
  if (menu_) menu_->close();
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setAttribute(Qt::WA_WindowPropagation);
  menu->setObjectName(QStringLiteral("editMenu"));
  // The phone's edit menu: a dark rounded bubble, whatever the theme.
  menu->setWindowFlags(menu->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
  menu->setAttribute(Qt::WA_TranslucentBackground);
  menu->setStyleSheet(QStringLiteral(
      "QMenu#editMenu { background: rgba(44, 44, 46, 245); color: white; border-radius: 9px; padding: 4px; }"
      "QMenu#editMenu::item { padding: 7px 16px; border-radius: 6px; background: transparent; }"
      "QMenu#editMenu::item:selected { background: rgba(255, 255, 255, 45); }"));
  // The Copy item appears only when canPerformAction allows it; otherwise the menu pops up empty.
  if (canPerformAction(EditAction::copy)) {
    QAction* copyAction = menu->addAction(platform::localized("copy_action"));
    copyAction->setObjectName(QStringLiteral("copy"));
    // With this label as the context, the connection ends if the label is destroyed before the
    // menu.
    connect(copyAction, &QAction::triggered, this, &TapAndCopyLabel::copy);
  }
  menu_ = menu;
  // Above the label, centred on it, as the phone's edit menu sits.
  QWidget* superview = parentWidget();
  // targetInSuperview is in the parent's coordinates, so the parent maps the top centre of the
  // target to screen coordinates.
  const QPoint anchor = superview->mapToGlobal(QPoint(targetInSuperview.center().x(), targetInSuperview.top()));
  const QSize size = menu->sizeHint();
  // Centred horizontally and 4 px above the target. Example: anchor (300, 200) and menu size 80×36
  // give (260, 160).
  menu->popup(QPoint(anchor.x() - size.width() / 2, anchor.y() - size.height() - 4));
}

void TapAndCopyLabel::contextMenuEvent(QContextMenuEvent* event) {
  // Before awakeFromLayout, without a parent, or without focus, QLabel's own handling applies.
  if (longPress_ == nullptr || parentWidget() == nullptr || !becomeFirstResponder())
    return QLabel::contextMenuEvent(event);
  // geometry() is already in the parent's coordinates, as showEditMenu expects.
  showEditMenu(geometry());
  event->accept();
}

void TapAndCopyLabel::keyPressEvent(QKeyEvent* event) {
  // The Copy shortcut copies whether or not the menu is open.
  if (event->matches(QKeySequence::Copy)) {
    copy();
    event->accept();
    return;
  }
  QLabel::keyPressEvent(event);
}

QString TapAndCopyLabel::copiedText(const QString& text) {
  QString s = text;
  // Strips spaces and hyphens. Examples: "482 913" becomes "482913", and "+49 151-123" becomes
  // "+49151123".
  s.remove(QLatin1Char(' '));
  s.remove(QLatin1Char('-'));
  return s;
}

void TapAndCopyLabel::copy() {
  if (copyText_) {
    // An explicit copy text wins and goes to the clipboard unchanged, without stripping; an empty
    // one is passed as no string.
    platform::Pasteboard::general().setString(copyText_->isEmpty() ? std::nullopt : std::optional<QString>(*copyText_));
    return;
  }
  const QString current = text();
  // An empty label likewise passes no string; otherwise the shown text is copied with spaces and
  // hyphens removed.
  if (current.isEmpty()) {
    platform::Pasteboard::general().setString(std::nullopt);
    return;
  }
  platform::Pasteboard::general().setString(copiedText(current));
}

}  // namespace nimbrel
