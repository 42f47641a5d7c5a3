#pragma once

#include <QLabel>
#include <string>

#include "mail/EmailsData.h"
#include "platform/LayerView.h"
#include "platform/LayoutFile.h"
#include "platform/StyledTextDocument.h"
#include "platform/TableView.h"
#include "shell/Theme.h"

namespace nimbrel {

// One message of a mailbox: its sender and the start of its text.
class EmailDataCell : public platform::TableViewCell, public platform::AwakeFromLayout, public Themeable {
  Q_OBJECT

 public:
  explicit EmailDataCell(QWidget* parent = nullptr);

  platform::LayerView* coverView = nullptr;
  QLabel* senderLabel = nullptr;
  platform::StyledTextLabel* messageLabel = nullptr;
  const int maxMessageCount = 300;

  void configure(const tolvane::EmailsData::EmailData& message);

  // The raw text shown: whole up to `limit` user-perceived characters, else the first `limit`
  // followed by "...". Markup counts, and may be cut.
  static std::string previewText(const std::string& text, int limit);

  void awakeFromLayout() override;
  void apply(const Theme& theme) override;
};

}  // namespace nimbrel
