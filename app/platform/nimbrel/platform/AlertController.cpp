// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/AlertController.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "nimbrel/platform/Button.h"
#include "nimbrel/platform/Styling.h"

namespace nimbrel::platform {

namespace {

// The card: rounded, in the colours of the appearance it is shown in.
class AlertCard : public QWidget {
 public:
  // Holds the controller without owning it, so keyPressEvent can read its actions and call
  // triggerAction. The controller's loadView makes the card.
  AlertCard(AlertController* owner) : owner_(owner) {
    // It takes the keyboard when it comes up (Return and Esc act on it) but is no stop of its own:
    // Tab goes round its buttons only.
    setFocusPolicy(Qt::ClickFocus);
    // Leaves the pixels outside the rounded path in paintEvent unfilled, so the card shows with
    // round corners over whatever lies behind it.
    setAttribute(Qt::WA_TranslucentBackground);
  }

 protected:
  // Fills a rounded rect of radius 14 with a near-white in the light appearance and a dark grey
  // otherwise. The labels and buttons added in loadView draw on top of it.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    p.fillPath(path, appearanceOf(this) == Appearance::light ? QColor(250, 250, 252) : QColor(44, 44, 48));
  }

  void keyPressEvent(QKeyEvent* event) override {
    const auto& actions = owner_->actions();
    // Walks the actions in order and triggers the first one the predicate accepts. It returns
    // whether one ran. For example, with actions [cancel, default, default], Return triggers index
    // 1.
    auto run = [&](auto predicate) {
      for (std::size_t i = 0; i < actions.size(); ++i) {
        if (predicate(actions[i])) {
          owner_->triggerAction(i);
          return true;
        }
      }
      return false;
    };
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      if (run([](const AlertAction& a) { return a.style == AlertAction::Style::defaultStyle; })) return;
    }
    // Other keys, and Return when no action has the default style, go on to QWidget's own
    // handling.
    QWidget::keyPressEvent(event);
  }

 private:
  AlertController* owner_;
};

}  // namespace

std::shared_ptr<AlertController> AlertController::make(std::optional<QString> title, std::optional<QString> message,
                                                       Style style) {
  // The buttons reach the controller through weak_from_this and triggerAction calls
  // shared_from_this, so the controller must be owned by a shared_ptr. Outside one, clicks do
  // nothing and shared_from_this throws bad_weak_ptr.
  return std::make_shared<AlertController>(std::move(title), std::move(message), style);
}

AlertController::AlertController(std::optional<QString> title, std::optional<QString> message, Style style)
    : title_(std::move(title)), message_(std::move(message)), style_(style) {}

void AlertController::addAction(AlertAction action) { actions_.push_back(std::move(action)); }

ScreenController::PresentationLayout AlertController::presentationLayout() const {
  return style_ == Style::alert ? PresentationLayout::centered : PresentationLayout::bottom;
}

void AlertController::triggerAction(std::size_t index) {
  // An index past the end does nothing. The handler is copied out before dismissal, and self holds
  // the controller until the handler has run. So a handler always runs after the alert has been
  // dismissed.
  if (index >= actions_.size()) return;
  std::function<void()> handler = actions_[index].handler;
  // Keeps this alert alive through its own dismissal.
  auto self = shared_from_this();
  dismiss(true);
  if (handler) handler();
}

void AlertController::dismissByKeyboard() {
  // The first cancel action wins, then a lone action, then a plain close when there are none. With
  // two or more actions and no cancel, such as [OK, Delete], Escape does nothing.
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (actions_[i].style == AlertAction::Style::cancel) return triggerAction(i);
  }
  if (actions_.size() == 1) return triggerAction(0);
  if (actions_.empty()) dismiss(true);
}

void AlertController::loadView() {
  auto* card = new AlertCard(this);
  card->setObjectName(QStringLiteral("AlertController"));
  // A screen reader names the alert by what it says.
  card->setAccessibleName(title_ && !title_->isEmpty() ? *title_ : message_.value_or(QString()));
  auto* layout = new QVBoxLayout(card);
  // The bottom margin drops from 18 to 8 when a row of buttons ends the card.
  layout->setContentsMargins(16, 18, 16, actions_.empty() ? 18 : 8);
  layout->setSpacing(6);
  // The title is bold at 1.1 times the point size, and the message is regular. Both take dark text
  // in the light appearance and light text in the dark one.
  auto addLabel = [&](const QString& s, bool bold) {
    auto* label = new QLabel(s, card);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont f = label->font();
    f.setBold(bold);
    if (bold) f.setPointSizeF(f.pointSizeF() * 1.1);
    label->setFont(f);
    label->setObjectName(bold ? QStringLiteral("alertTitle") : QStringLiteral("alertMessage"));
    setTextColor(label, Color::dynamic(Color(QColor(16, 20, 24)), Color(QColor(242, 242, 247))));
    layout->addWidget(label);
  };
  // An empty or absent title or message adds no label, so an alert with neither shows only its
  // buttons.
  if (title_ && !title_->isEmpty()) addLabel(*title_, true);
  if (message_ && !message_->isEmpty()) addLabel(*message_, false);
  if (!actions_.empty()) layout->addSpacing(8);
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    const AlertAction& action = actions_[i];
    auto* button = new Button(card);
    button->setObjectName(QStringLiteral("alertAction%1").arg(i));
    button->setTitle(action.title);
    button->setMinimumHeight(44);
    QFont f = button->font();
    // Cancel titles are bold. Destructive ones are red and all others blue, and the same tint
    // serves as the title colour.
    f.setBold(action.style == AlertAction::Style::cancel);
    button->setTitleFont(f);
    const Color tint = action.style == AlertAction::Style::destructive ? Color::red() : Color::blue();
    button->setTitleColor(tint, Button::State::normal);
    button->setTintColor(tint);
    // The card itself is only ClickFocus, so Tab moves among these buttons.
    button->setFocusPolicy(Qt::StrongFocus);
    // A weak pointer keeps the button's lambda from holding the controller alive. The cast back is
    // needed because weak_from_this yields the ScreenController base.
    std::weak_ptr<ScreenController> weak = weak_from_this();
    QObject::connect(button, &QAbstractButton::clicked, button, [weak, i]() {
      if (auto self = std::static_pointer_cast<AlertController>(weak.lock())) self->triggerAction(i);
    });
    layout->addWidget(button);
  }
  setView(card);
}

}  // namespace nimbrel::platform
