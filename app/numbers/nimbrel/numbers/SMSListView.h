// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>
#include <QPointer>
#include <memory>

#include "nimbrel/common/LoadFailureLine.h"
#include "nimbrel/common/NewMessageMarks.h"
#include "nimbrel/numbers/SMSListProtocols.h"
#include "nimbrel/platform/AlertController.h"
#include "nimbrel/platform/RefreshControl.h"
#include "nimbrel/platform/ScreenController.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/common/Theme.h"

namespace nimbrel {

// The messages of one number. The title is the number; tapping it copies the number.
class SMSListView : public platform::ScreenController,
                    public SMSListViewProtocol,
                    public Themeable,
                    public platform::TableViewDataSource,
                    public platform::TableViewDelegate {
 public:
  SMSListView();
  ~SMSListView() override;

  std::shared_ptr<SMSListPresenterFromViewProtocol> presenter;
  const QString SmsDataCellIdentifier = QStringLiteral("SmsDataCell");
  platform::RefreshControl* refreshControl = nullptr;
  QString phoneNumberText;
  QPointer<platform::TableView> tableView;  // of the form

  // Reloads the list; messages that were not there before are marked new, and the row the user
  // reads stays in place.
  void reloadMessages() override;
  void showMessagesUnreachable(const std::optional<tolvane::LoadError>& cause) override;
  // The line above the messages after a failed refresh; hidden otherwise.
  QLabel* unreachableLine() const { return failureLine_.label(); }
  // Click on a message's code chip: the code is on the clipboard; a short notice says so.
  void codeCopied(QWidget* chip);
  bool isNewMessage(int row) const;
  // Tap on the title: the number goes to the clipboard and a short notice says so.
  void copyNumber();

  int numberOfRows(platform::TableView& table) override;
  platform::TableViewCell* cellForRow(platform::TableView& table, int row) override;
  QString accessibleTextForRow(platform::TableView& table, int row) override;
  std::vector<platform::TableRowAction> actionsForRow(platform::TableView& table, int row) override;
  QWidget* viewForHeader(platform::TableView& table) override;
  double heightForHeader(platform::TableView& table) override;

  void apply(const Theme& theme) override;

  // The number as it is copied: without blanks and hyphens.
  static QString copiedText(const QString& phoneNumberText);

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  SMSListPresenterFromViewProtocol& presenterRef() const;
  void showEmptyState();

  LoadFailureLine failureLine_;  // says why while the last refresh failed
  std::vector<std::string> messageKeys() const;

  NewMessageMarks marks_;
  std::vector<std::string> shownKeys_;  // the rows the table shows, as NewMessageMarks keys
};

}  // namespace nimbrel
