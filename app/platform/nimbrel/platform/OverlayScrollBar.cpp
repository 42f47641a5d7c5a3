// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/OverlayScrollBar.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

namespace nimbrel::platform {

namespace {

// Matches the 8px width in the style sheet; place() uses it to put the overlay at the viewport's
// right edge.
constexpr int kWidth = 8;

// The arrow buttons shrink to nothing and the track is transparent, so only a rounded handle, at
// least 28px long, is drawn.
const char* const kStyle =
    "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 2px 2px 0; border: none; }"
    "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 150); border-radius: 3px; min-height: 28px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; width: 0; border: none; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }";

// Keeps the overlay at the viewport's right edge and shows it only when there is something to
// scroll.
class OverlayPlacer : public QObject {
 public:
  // The placer is a child of the overlay and is deleted with it; it watches the viewport's events.
  OverlayPlacer(QAbstractScrollArea* area, QScrollBar* overlay) : QObject(overlay), area_(area), overlay_(overlay) {
    area->viewport()->installEventFilter(this);
  }
  void place() {
    QWidget* viewport = area_->viewport();
    overlay_->setGeometry(viewport->width() - kWidth, 0, kWidth, viewport->height());
    // An empty range hides the bar: for example, a minimum of 0 and a maximum of 0 means there is
    // nothing to scroll.
    overlay_->setVisible(overlay_->maximum() > overlay_->minimum());
    // Raised above the viewport's other children so that the content never covers it.
    overlay_->raise();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // A child added to the viewport could be stacked over the overlay, so the overlay is placed
    // and raised again. Returning false lets every event go on as usual.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::ChildAdded) {
      place();
    }
    return false;
  }

 private:
  QAbstractScrollArea* area_;
  QScrollBar* overlay_;
};

}  // namespace

void installOverlayScrollBar(QAbstractScrollArea* area) {
  // A null area, or one that already has an overlay (found by its object name), is left as it is.
  if (area == nullptr || area->viewport()->findChild<QScrollBar*>(QStringLiteral("overlayScrollBar"))) return;
  // The area's own bar is only hidden; it still receives the range and value from the area.
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QScrollBar* source = area->verticalScrollBar();
  auto* overlay = new QScrollBar(Qt::Vertical, area->viewport());
  overlay->setObjectName(QStringLiteral("overlayScrollBar"));
  overlay->setStyleSheet(QString::fromLatin1(kStyle));
  overlay->setFocusPolicy(Qt::NoFocus);
  overlay->setRange(source->minimum(), source->maximum());
  overlay->setPageStep(source->pageStep());
  overlay->setValue(source->value());
  auto* placer = new OverlayPlacer(area, overlay);
  QObject::connect(source, &QScrollBar::rangeChanged, overlay, [overlay, placer, source](int min, int max) {
    // The page step is copied before the range so that the handle's length matches the new
    // content.
    overlay->setPageStep(source->pageStep());
    overlay->setRange(min, max);
    placer->place();
  });
  // The two bars follow each other. setValue emits only when the value changes, so the echo stops
  // after one step.
  QObject::connect(source, &QScrollBar::valueChanged, overlay, &QScrollBar::setValue);
  QObject::connect(overlay, &QScrollBar::valueChanged, source, &QScrollBar::setValue);
  placer->place();
}

}  // namespace nimbrel::platform
