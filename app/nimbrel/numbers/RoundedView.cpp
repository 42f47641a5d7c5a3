#include "nimbrel/numbers/RoundedView.h"

#include <QPainter>
#include <QPainterPath>

#include "nimbrel/numbers/SmsDataCell.h"
#include "nimbrel/numbers/TelefonCell.h"
#include "nimbrel/platform/LayoutFile.h"

namespace nimbrel {

void RoundedView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double radius = std::min({cornerRadius_, width() / 2.0, height() / 2.0});
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), radius, radius);
  painter.fillPath(path, fill_.resolved(this));
}

void registerNumbersLayoutClasses() {
  static const bool done = [] {
    platform::LayoutFile::registerClass<RoundedView>(QStringLiteral("RoundedView"));
    platform::LayoutFile::registerClass<FlagImageView>(QStringLiteral("FlagImageView"));
    platform::LayoutFile::registerClass<TelefonCell>(QStringLiteral("TelefonCell"));
    platform::LayoutFile::registerClass<SmsDataCell>(QStringLiteral("SmsDataCell"));
    return true;
  }();
  (void)done;
}

}  // namespace nimbrel
