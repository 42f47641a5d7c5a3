// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/StarRatingAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <cmath>

#include "nimbrel/platform/StarRatingView.h"

namespace nimbrel::platform {

namespace {

// Every read and write goes through the view's public methods, so a reader gets the same clamping,
// rounding and change notifications as the mouse and keyboard.
class StarRatingAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit StarRatingAccessible(StarRatingView* view) : QAccessibleWidget(view, QAccessible::Slider) {}

  // The factory creates this only for a StarRatingView, so the static cast holds.
  StarRatingView* stars() const { return static_cast<StarRatingView*>(widget()); }

  QString text(QAccessible::Text kind) const override {
    // The value as words, where a reader looks for it and where it reads after the name.
    if (kind == QAccessible::Value || kind == QAccessible::Description) return stars()->ratingText();
    return QAccessibleWidget::text(kind);
  }

  // Returning this object for the value interface is what lets a reader query and set the rating
  // as a slider value.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QVariant currentValue() const override { return stars()->rating(); }
  void setCurrentValue(const QVariant& value) override {
    bool ok = false;
    const double rating = value.toDouble(&ok);
    // A value that is not a number or not finite is ignored; others are rounded to whole stars
    // (2.6 becomes 3), and setRating then clamps to the range.
    if (ok && std::isfinite(rating)) stars()->setRating(std::round(rating));
  }
  QVariant maximumValue() const override { return stars()->totalStars(); }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

  QStringList actionNames() const override {
    // The view's own actions come first, ahead of the generic widget ones.
    return QStringList{pressAction(), increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      stars()->chooseRating();
    } else if (action == increaseAction()) {
      stars()->stepRating(1);
    } else if (action == decreaseAction()) {
      stars()->stepRating(-1);
    } else {
      QAccessibleWidget::doAction(action);
    }
  }
};

// The class name is checked before the cast; returning nullptr for any other object lets Qt fall
// back to its other factories.
QAccessibleInterface* starRatingFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("nimbrel::platform::StarRatingView")) return nullptr;
  auto* view = qobject_cast<StarRatingView*>(object);
  return view ? new StarRatingAccessible(view) : nullptr;
}

}  // namespace

void installStarRatingAccessibility() {
  // A function-local static is initialised only once, even across threads, so the factory is
  // installed a single time however many views are built.
  static const bool installed = [] {
    QAccessible::installFactory(starRatingFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace nimbrel::platform
