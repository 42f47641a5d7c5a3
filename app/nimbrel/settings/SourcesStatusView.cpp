// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/settings/SourcesStatusView.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLocale>
#include <QPainter>

#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/Styling.h"

namespace nimbrel {

namespace {

// A round dot in the colour of a state.
class StatusDot : public QWidget {
 public:
  // The dot is fixed at 12 by 12; the object name lets it be found by name in the widget tree.
  StatusDot(SourcesStatusView::State state, QWidget* parent) : QWidget(parent), state_(state) {
    setFixedSize(12, 12);
    setObjectName(QStringLiteral("statusDot"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor color(142, 142, 147);
    if (state_ == SourcesStatusView::State::working) color = QColor(52, 199, 89);
    if (state_ == SourcesStatusView::State::down) color = QColor(255, 69, 58);
    painter.setBrush(color);
    // The ellipse is inset by one pixel on each side, 10 by 10 inside 12 by 12, so its antialiased
    // edge is not cut off. Grey is kept for unknown.
    painter.drawEllipse(QRectF(1, 1, width() - 2, height() - 2));
  }

 private:
  SourcesStatusView::State state_;
};

QString when(const tolvane::SourceStatus::TimePoint& at) {
  // Milliseconds since the epoch, formatted in the user's locale's short date and time format.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
  return QLocale().toString(QDateTime::fromMSecsSinceEpoch(millis), QLocale::ShortFormat);
}

// Any kind not listed here, including an empty one, gets the transport message.
const char* kindKey(const std::string& kind) {
  if (kind == "timeout") return "source_error_timeout";
  if (kind == "status") return "source_error_status";
  if (kind == "undecodable") return "source_error_undecodable";
  if (kind == "empty") return "source_error_empty";
  return "source_error_transport";
}

}  // namespace

// Column 1, with names and reasons, takes the spare width, and the dots keep their fixed size in
// column 0.
SourcesStatusView::SourcesStatusView(QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(2);
  grid->setColumnStretch(1, 1);
  currentThemeProvider()->addObserver(*this);
}

SourcesStatusView::State SourcesStatusView::stateOf(const tolvane::SourceStatus& status) {
  // Down comes first: a source that once worked and fails now shows as down. A source that is
  // neither down nor ever succeeded shows as unknown.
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
    case State::down:
      break;
  }
  // The down text is the error kind's message, optionally followed by the cause.
  QString why = platform::localized(kindKey(status.lastErrorKind));
  // The cause as the load gave it ("HTTP status 503", "Connection refused"), when it says more.
  if (!status.lastError.empty() && status.lastErrorKind != "empty") {
    // Long causes are cut: a 500-character message shows only its first 160 characters in the
    // parentheses.
    why += QStringLiteral(" (") + QString::fromStdString(status.lastError).left(160) + QLatin1Char(')');
  }
  // The time filled in is that of the last error.
  return platform::localized("source_status_down").arg(when(*status.lastErrorAt), why);
}

void SourcesStatusView::setStatuses(const std::vector<tolvane::SourceStatus>& statuses) {
  auto* grid = static_cast<QGridLayout*>(layout());
  // The old rows' widgets are deleted first; Qt takes a deleted widget out of its layout.
  for (auto& row : rows_) {
    delete row.dot;
    delete row.name;
    delete row.reason;
  }
  rows_.clear();
  // Each source takes three grid rows: name, reason and an 8-pixel gap. The second source uses
  // rows 3, 4 and 5, and its dot sits beside its name.
  int line = 0;
  for (const auto& status : statuses) {
    Row row;
    row.state = stateOf(status);
    row.dot = new StatusDot(row.state, this);
    row.name = new QLabel(QString::fromStdString(tolvane::caseName(status.source)), this);
    row.name->setTextFormat(Qt::PlainText);
    QFont bold = row.name->font();
    bold.setPointSize(12);
    bold.setBold(true);
    row.name->setFont(bold);
    row.reason = new QLabel(reason(status), this);
    row.reason->setTextFormat(Qt::PlainText);
    row.reason->setWordWrap(true);
    // The reason label carries the source's name so that assistive tools can tell which source it
    // belongs to.
    row.reason->setAccessibleName(QString::fromStdString(tolvane::caseName(status.source)));
    grid->addWidget(row.dot, line, 0, Qt::AlignCenter);
    grid->addWidget(row.name, line, 1);
    grid->addWidget(row.reason, line + 1, 1);
    grid->setRowMinimumHeight(line + 2, 8);
    line += 3;
    rows_.push_back(row);
  }
  // New labels get the colours of the last applied theme.
  apply(theme_);
}

void SourcesStatusView::apply(const Theme& theme) {
  // The theme is kept so that rows built later by setStatuses get the same colours.
  theme_ = theme;
  for (auto& row : rows_) {
    platform::setTextColor(row.name, theme.fontColor);
    platform::setTextColor(row.reason, theme.fontLightColor);
  }
}

}  // namespace nimbrel
