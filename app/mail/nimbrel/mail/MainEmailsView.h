// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>
#include <QPointer>
#include <memory>

#include "nimbrel/common/LoadFailureLine.h"
#include "nimbrel/common/NewMessageMarks.h"
#include "nimbrel/mail/MainEmailsProtocols.h"
#include "nimbrel/platform/RefreshControl.h"
#include "nimbrel/platform/ScreenController.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/common/Theme.h"

namespace nimbrel {

// The mail tab: the user's temporary mailboxes, one cell each.
class MainEmailsView : public platform::ScreenController,
                       public MainEmailsViewProtocol,
                       public Themeable,
                       public platform::TableViewDataSource,
                       public platform::TableViewDelegate {
 public:
  MainEmailsView();
  ~MainEmailsView() override;

  std::shared_ptr<MainEmailsPresenterFromViewProtocol> presenter;
  const QString EmailCellIdentifier = QStringLiteral("EmailCell");

  // Outlets and the controls made with the screen.
  QPointer<platform::TableView> tableView;
  QPointer<QLabel> captionLabel;
  QPointer<QWidget> captionCoverView;
  QPointer<platform::RefreshControl> refreshControl;
  QPointer<QWidget> sectionView;

  // Shows the list anew, keeping the row the user reads in place; a mailbox whose newest
  // message came in while the screen was open is marked new.
  void reloadEmails() override;
  void codeCopied(QWidget* chip);
  bool isNewMailbox(int row) const;
  void refreshData();
  void apply(const Theme& theme) override;

  int numberOfRows(platform::TableView& table) override;
  platform::TableViewCell* cellForRow(platform::TableView& table, int row) override;
  void didSelectRow(platform::TableView& table, int row) override;
  QString accessibleTextForRow(platform::TableView& table, int row) override;
  std::vector<platform::TableRowAction> actionsForRow(platform::TableView& table, int row) override;
  // Above the rows: the line that says why the last load failed, or a small gap.
  QWidget* viewForHeader(platform::TableView& table) override;
  double heightForHeader(platform::TableView& table) override;
  // The line above the mailboxes after a failed load; hidden otherwise.
  QLabel* unreachableLine() const { return failureLine_.label(); }

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  std::vector<std::string> rowKeys() const;     // one per mailbox: its address
  std::vector<std::string> newestKeys() const;  // one per mailbox: its address and newest message
  LoadFailureLine failureLine_;                 // says why while the last load failed
  NewMessageMarks marks_;
  std::vector<std::string> shownKeys_;
  std::vector<std::string> shownNewest_;
  MainEmailsPresenterFromViewProtocol& requirePresenter() const;
};

}  // namespace nimbrel
