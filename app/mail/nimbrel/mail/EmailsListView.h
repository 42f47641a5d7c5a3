// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QPointer>
#include <memory>

#include "nimbrel/common/LoadFailureLine.h"
#include "nimbrel/common/NewMessageMarks.h"
#include "nimbrel/mail/EmailsListProtocols.h"
#include "nimbrel/platform/AlertController.h"
#include "nimbrel/platform/Button.h"
#include "nimbrel/platform/RefreshControl.h"
#include "nimbrel/platform/ScreenController.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/common/Theme.h"

namespace nimbrel {

// The messages of one mailbox, pushed by the mailboxes screen. The title button copies the
// address.
class EmailsListView : public platform::ScreenController,
                       public EmailsListViewProtocol,
                       public Themeable,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate {
 public:
  EmailsListView();

  std::shared_ptr<EmailsListPresenterFromViewProtocol> presenter;
  const QString EmailDataCellIdentifier = QStringLiteral("EmailDataCell");

  QPointer<platform::TableView> tableView;
  QPointer<platform::RefreshControl> refreshControl;
  QPointer<platform::Button> titleButton;

  // Shows the messages anew; messages that were not there before are marked new, and the row
  // the user reads stays in place. After a failed load the line above the messages kept from
  // before (or the empty state) says why.
  void updateMessages() override;
  // The line above the messages after a failed load; none or hidden otherwise.
  QLabel* unreachableLine() const { return failureLine_.label(); }
  // Click on a message's code chip: the code is on the clipboard; a short notice says so.
  void codeCopied(QWidget* chip);
  bool isNewMessage(int row) const;
  void refreshData();
  void titleButtonPressed();
  void showEmptyState();
  void apply(const Theme& theme) override;

  // The confirmation shown after copying, while it is up.
  std::shared_ptr<platform::AlertController> copiedAlert() const { return copiedAlert_.lock(); }

  int numberOfRows(platform::TableView& table) override;
  platform::TableViewCell* cellForRow(platform::TableView& table, int row) override;
  void didSelectRow(platform::TableView& table, int row) override;
  QString accessibleTextForRow(platform::TableView& table, int row) override;
  std::vector<platform::TableRowAction> actionsForRow(platform::TableView& table, int row) override;
  QWidget* viewForHeader(platform::TableView& table) override;
  double heightForHeader(platform::TableView& table) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  EmailsListPresenterFromViewProtocol& requirePresenter() const;
  QString addressOrCaption() const;
  std::vector<std::string> messageKeys() const;
  std::weak_ptr<platform::AlertController> copiedAlert_;
  LoadFailureLine failureLine_;  // says why while the last load failed
  NewMessageMarks marks_;
  std::vector<std::string> shownKeys_;  // the rows the table shows, as NewMessageMarks keys
};

}  // namespace nimbrel
