/*
 * Paints the widget as one antialiased rounded rectangle in its fill colour.
 */
#include "nimbrel/numbers/RoundedView.h"

#include <QPainter>
#include <QPainterPath>


namespace nimbrel {

void RoundedView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The radius is capped at half the shorter side: radius 20 on a 30-pixel-high view gives 15.
  const double radius = std::min({cornerRadius_, width() / 2.0, height() / 2.0});
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), radius, radius);
  painter.fillPath(path, fill_.resolved(this));
}

}  // namespace nimbrel
