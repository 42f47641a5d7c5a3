// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/settings/SourcesStatusView.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLocale>
#include <QPainter>
#include <algorithm>

#include "nimbrel/common/LoadFailureText.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/Styling.h"

namespace nimbrel {

namespace {

// A round dot in the colour of a state.
class StatusDot : public QWidget {
 public:
  // A fixed 12×12 size keeps the dot the same size whatever height its grid row gets.
  StatusDot(SourcesStatusView::State state, QWidget* parent) : QWidget(parent), state_(state) {
    setFixedSize(12, 12);
    setObjectName(QStringLiteral("statusDot"));
  }
  // update() schedules a repaint, so the new colour shows at the next paint instead of waiting for
  // some other repaint.
  void setState(SourcesStatusView::State state) {
    state_ = state;
    update();
  }

 protected:
  // Grey is the default and so covers State::unknown; working, down and loading each replace it.
  // The circle is inset by one pixel on each side (a 10×10 ellipse in the 12×12 widget) so the
  // antialiased edge is not cut off.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor color(142, 142, 147);
    if (state_ == SourcesStatusView::State::working) color = QColor(52, 199, 89);
    if (state_ == SourcesStatusView::State::down) color = QColor(255, 69, 58);
    if (state_ == SourcesStatusView::State::loading) color = QColor(10, 132, 255);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(1, 1, width() - 2, height() - 2));
  }

 private:
  SourcesStatusView::State state_;
};

// The status a failure's words name ("HTTP status 429"), or 0.
long statusCodeOf(const std::string& cause) {
  // rfind from position 0 only matches at the start, so this is a prefix test. At most three
  // characters after the prefix are read, and any non-digit among them gives 0: "HTTP status 429"
  // gives 429, "HTTP status 5031" gives 503, "HTTP status 42x" gives 0, and "HTTP status " with
  // nothing after it gives 0.
  static const std::string kPrefix = "HTTP status ";
  if (cause.rfind(kPrefix, 0) != 0) return 0;
  long code = 0;
  for (std::size_t i = kPrefix.size(); i < cause.size() && i < kPrefix.size() + 3; ++i) {
    if (cause[i] < '0' || cause[i] > '9') return 0;
    code = code * 10 + (cause[i] - '0');
  }
  return code;
}

// Converts the time point to milliseconds since the epoch and formats it in the default locale's
// short date and time format.
QString when(const tolvane::SourceStatus::TimePoint& at) {
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  return QLocale().toString(QDateTime::fromMSecsSinceEpoch(millis), QLocale::ShortFormat);
}

// The "empty" kind is decided before loadFailureKind is consulted; noConnection and storage leave
// the switch and share the generic transport key.
const char* kindKey(const tolvane::SourceStatus& status) {
  if (status.lastErrorKind == "empty") return "source_error_empty";
  switch (loadFailureKind(status.lastErrorKind, status.lastError, statusCodeOf(status.lastError))) {
    case LoadFailureKind::noConnection:
    case LoadFailureKind::storage:
      break;
    case LoadFailureKind::timeout:
      return "source_error_timeout";
    case LoadFailureKind::tooLarge:
      return "source_error_too_large";
    case LoadFailureKind::wait:
      return "source_error_busy";
    case LoadFailureKind::status:
      return "source_error_status";
    case LoadFailureKind::unreadable:
      return "source_error_undecodable";
  }
  return "source_error_transport";
}

}  // namespace

// Column 0 holds the dots and column 1 stretches, so names and reasons take all the remaining
// width.
SourcesStatusView::SourcesStatusView(QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(2);
  grid->setColumnStretch(1, 1);
  currentThemeProvider()->addObserver(*this);
}

// Down is tested first, so a source that once succeeded but has failed since counts as down.
// Loading is never returned here; only setStatuses assigns it.
SourcesStatusView::State SourcesStatusView::stateOf(const tolvane::SourceStatus& status) {
  if (status.isDown()) return State::down;
  if (status.lastSuccess) return State::working;
  return State::unknown;
}

QString SourcesStatusView::reason(const tolvane::SourceStatus& status) {
  switch (stateOf(status)) {
    case State::unknown:
      return platform::localized("source_status_never");
    case State::working:
      return platform::localized("source_status_ok").arg(when(*status.lastSuccess));
    case State::loading:
      return platform::localized("source_status_loading");
    case State::down:
      break;
  }
  return platform::localized("source_status_down").arg(when(*status.lastErrorAt), platform::localized(kindKey(status)));
}

// The text is capped at 200 characters for the tooltip. An "empty" failure gets no detail because
// its reason already names it.
QString SourcesStatusView::detail(const tolvane::SourceStatus& status) {
  if (stateOf(status) != State::down || status.lastErrorKind == "empty") return {};
  return QString::fromStdString(status.lastError).left(200);
}

void SourcesStatusView::setStatuses(const std::vector<tolvane::SourceStatus>& statuses,
                                    const std::vector<tolvane::ServerType>& loading) {
  auto* grid = static_cast<QGridLayout*>(layout());
  bool sameSources = rows_.size() == statuses.size();
  for (std::size_t i = 0; sameSources && i < statuses.size(); ++i) {
    sameSources = rows_[i].source == statuses[i].source;
  }
  if (!sameSources) {
    for (auto& row : rows_) {
      delete row.dot;
      delete row.name;
      delete row.reason;
    }
    rows_.clear();
    int line = 0;
    for (const auto& status : statuses) {
      Row row;
      row.source = status.source;
      row.dot = new StatusDot(State::unknown, this);
      row.name = new QLabel(QString::fromStdString(tolvane::caseName(status.source)), this);
      row.name->setTextFormat(Qt::PlainText);
      QFont bold = row.name->font();
      bold.setPointSize(12);
      bold.setBold(true);
      row.name->setFont(bold);
      row.reason = new QLabel(this);
      row.reason->setTextFormat(Qt::PlainText);
      row.reason->setWordWrap(true);
      // The reason has a line of its own under the name and wraps there; it never shares the
      // name's line.
      grid->addWidget(row.dot, line, 0, Qt::AlignCenter);
      grid->addWidget(row.name, line, 1);
      grid->addWidget(row.reason, line + 1, 1);
      grid->setRowMinimumHeight(line + 2, 8);
      line += 3;
      rows_.push_back(row);
    }
  }
  // A source listed in loading shows the blue dot and the loading text with no tooltip, whatever
  // its stored status says.
  for (std::size_t i = 0; i < statuses.size(); ++i) {
    const auto& status = statuses[i];
    Row& row = rows_[i];
    const bool asked = std::find(loading.begin(), loading.end(), status.source) != loading.end();
    row.state = asked ? State::loading : stateOf(status);
    static_cast<StatusDot*>(row.dot)->setState(row.state);
    row.reason->setText(asked ? platform::localized("source_status_loading") : reason(status));
    row.reason->setToolTip(asked ? QString() : detail(status));
    // Read as the source's name with its state; the reason reads as its own text.
    row.name->setAccessibleDescription(row.reason->text());
  }
  // Reapplies the stored theme so that labels just created get their colours too.
  apply(theme_);
}

// Keeps the theme so that rows built later by setStatuses can be coloured with it.
void SourcesStatusView::apply(const Theme& theme) {
  theme_ = theme;
  for (auto& row : rows_) {
    platform::setTextColor(row.name, theme.fontColor);
    platform::setTextColor(row.reason, theme.fontLightColor);
  }
}

}  // namespace nimbrel
