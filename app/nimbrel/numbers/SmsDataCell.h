#pragma once

#include <QLabel>
#include <string>

#include "nimbrel/platform/LayoutFile.h"
#include "tolvane/platform/PhoneNumbers.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/common/Theme.h"

namespace nimbrel {

class RoundedView;

// One received message: its sender (formatted when it is a phone number) and its text.
class SmsDataCell : public platform::TableViewCell, public platform::AwakeFromLayout, public Themeable {
  Q_OBJECT
 public:
  explicit SmsDataCell(QWidget* parent = nullptr) : platform::TableViewCell(parent) {}

  RoundedView* coverView = nullptr;
  QLabel* senderLabel = nullptr;
  QLabel* messageLabel = nullptr;
  tolvane::platform::PhoneNumbers phoneNumberLibrary;

  void configure(const std::string& sender, const std::string& text);

  void awakeFromLayout() override;
  void apply(const Theme& theme) override;
};

}  // namespace nimbrel
