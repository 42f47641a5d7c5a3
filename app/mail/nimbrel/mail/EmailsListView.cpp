// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/EmailsListView.h"

#include <QFont>
#include <QLabel>
#include <algorithm>
#include <cstdlib>

#include "nimbrel/common/CodeChip.h"
#include "nimbrel/common/CopyNotice.h"
#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/common/NewCodeNotification.h"
#include "nimbrel/common/EmptyState.h"
#include "nimbrel/common/LoadFailureText.h"
#include "nimbrel/mail/EmailDataCell.h"
#include "nimbrel/platform/Form.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/MainQueue.h"
#include "nimbrel/platform/NavigationBar.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/Pasteboard.h"
#include "nimbrel/platform/Styling.h"
#include "tolvane/sources/MessageIdentity.h"
#include "ui_EmailsListView.h"

namespace nimbrel {

EmailsListView::EmailsListView() : platform::ScreenController("EmailsListView") {}

EmailsListPresenterFromViewProtocol& EmailsListView::requirePresenter() const {
  if (!presenter) std::abort();  // the wiring always sets it
  return *presenter;
}

// Used for the title button, the table's accessible name and the copied text, so all three fall
// back to the same localized caption when there is no mailbox.
QString EmailsListView::addressOrCaption() const {
  const auto& mailbox = requirePresenter().emails();
  return mailbox ? QString::fromStdString(mailbox->emailAdress) : platform::localized("email_caption");
}

void EmailsListView::loadView() {
  Ui::EmailsListView form;
  setView(platform::viewFromForm(form));
  // The table is kept in a QPointer, so it is null after the widget is gone; later calls check it
  // before use.
  tableView = form.tableView;
}

// The order matters: shownKeys_ is filled before the first reloadData because cellForRow reads it
// through isNewMessage.
void EmailsListView::viewDidLoad() {
  setAccessibilityIdentifier(QStringLiteral("EmailsListView"));
  currentThemeProvider()->addObserver(*this);

  tableView->registerCell<EmailDataCell>(EmailDataCellIdentifier);
  // Cards stand apart by their own margins: no lines between them.
  tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::none);
  // The screen serves as the table's own data source and delegate, through casts of its shared
  // pointer.
  auto self = shared_from_this();
  tableView->setDataSource(std::dynamic_pointer_cast<platform::TableViewDataSource>(self));
  tableView->setDelegate(std::dynamic_pointer_cast<platform::TableViewDelegate>(self));

  // The screen below shows its back button here without a title.
  if (auto navigation = navigationController()) {
    // Finds the entry just before this screen on the stack; for a stack A, B, this screen the
    // result is B, and if this screen is not on the stack the last entry is used.
    const auto& stack = navigation->viewControllers();
    std::shared_ptr<platform::ScreenController> below;
    for (std::size_t i = 0; i < stack.size(); ++i) {
      if (stack[i].get() == this) break;
      below = stack[i];
    }
    if (below)
      below->navigationItem().setBackBarButtonItem(
          platform::BarButtonItem{QString(), std::nullopt, Color::white(), {}});
  }

  // The title button copies the address when tapped; its handler holds the screen weakly, like the
  // pull-to-refresh handler below.
  titleButton = new platform::Button();
  titleButton->setTitle(addressOrCaption());
  if (tableView) tableView->setAccessibleName(addressOrCaption());
  titleButton->setTitleColor(Color::white(), platform::Button::State::normal);
  titleButton->setAccessibleName(platform::localized("copyAddressAction"));
  titleButton->setObjectName(QStringLiteral("titleButton"));
  std::weak_ptr<platform::ScreenController> weakSelf = self;
  QObject::connect(titleButton, &QAbstractButton::clicked, titleButton, [weakSelf] {
    if (auto screen = std::dynamic_pointer_cast<EmailsListView>(weakSelf.lock())) screen->titleButtonPressed();
  });
  navigationItem().setTitleView(titleButton);

  refreshControl = new platform::RefreshControl();
  tableView->setRefreshControl(refreshControl);
  refreshControl->addValueChangedHandler([weakSelf] {
    if (auto screen = std::dynamic_pointer_cast<EmailsListView>(weakSelf.lock())) screen->refreshData();
  });
  refreshControl->setTintColor(Color::rgba(0.85, 0.17, 0.48, 1));
  // The marks start from the keys shown when the screen loads, so later updates can compare
  // against them.
  shownKeys_ = messageKeys();
  marks_.reset(shownKeys_);
  tableView->reloadData();
}

// One identity per message, in the mailbox's order, so index i of the result belongs to row i;
// empty without a mailbox.
std::vector<std::string> EmailsListView::messageKeys() const {
  const auto& mailbox = requirePresenter().emails();
  return mailbox ? tolvane::messageIdentities(mailbox->emails) : std::vector<std::string>{};
}

// A row outside the shown keys is never marked new, so a row number that is out of range cannot
// index past shownKeys_.
bool EmailsListView::isNewMessage(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < shownKeys_.size() &&
         marks_.isNew(shownKeys_[static_cast<std::size_t>(row)]);
}

void EmailsListView::viewWillAppear(bool) {
  if (auto navigation = navigationController()) {
    navigation->setNavigationBarHidden(false);
    navigation->navigationBar()->setPrefersLargeTitles(false);
  }
  // The bar exists only once the screen is on a stack; style it for this screen now.
  styleNavigationBar(currentThemeProvider()->theme(), shared_from_this());
  // Live reloads run only while the screen is visible; viewWillDisappear stops them.
  requirePresenter().liveRefresh().setOnScreen(view());
  requirePresenter().liveRefresh().start();
}

void EmailsListView::viewWillDisappear(bool) {
  requirePresenter().liveRefresh().stop();
  // Also ends a pull that is still spinning, so the indicator is not left running on a hidden
  // screen.
  if (refreshControl) refreshControl->endRefreshing();
}

// The presenter ignores the request while a reload is already under way, and that reload's answer
// ends the pull.
void EmailsListView::refreshData() { requirePresenter().loadMessages(); }

void EmailsListView::titleButtonPressed() {
  platform::Pasteboard::general().setString(addressOrCaption());
  // The notice is kept in copiedAlert_, anchored at the title view.
  copiedAlert_ = showCopyNotice(*this, navigationItem().titleView(), platform::localized("emailCopied"));
}

void EmailsListView::codeCopied(QWidget* chip) {
  copiedAlert_ = showCopyNotice(*this, chip, platform::localized("codeCopied"));
}

// Compares the new keys with the marks to find the added messages, announces a code, updates the
// failure line, then reloads the table and stops the spinner.
void EmailsListView::updateMessages() {
  auto keys = messageKeys();
  const auto added = marks_.update(keys);
  if (const auto& mailbox = requirePresenter().emails()) {
    // Only the first added message that has a code is announced: if rows 0 and 2 are added and
    // only row 2 has a code, row 2 is announced and the loop stops there; an index past the
    // mailbox is skipped.
    for (std::size_t index : added) {
      if (index >= mailbox->emails.size()) continue;
      const auto& message = mailbox->emails[index];
      if (auto code = MessageCodes::of(message)) {
        announceNewCode(view(), QString::fromStdString(*code), QString::fromStdString(message.sender),
                        QString::fromStdString(mailbox->emailAdress));
        break;
      }
    }
  }
  const auto& failures = requirePresenter().loadFailures();
  // The failure line is set before the reload, so the header and the empty state built during it
  // show this load's failures.
  failureLine_.setText(messagesFailureText(failures), loadFailureDetail(failures));
  // The rows are built during the reload: they read the new keys.
  const auto before = std::exchange(shownKeys_, std::move(keys));
  // The old and new keys let the table keep the row being read in place when messages are added
  // above it.
  if (tableView) reloadKeepingReadingPosition(*tableView, before, shownKeys_);
  if (refreshControl) refreshControl->endRefreshing();
}

// After a failed load the failure text replaces the usual empty caption, together with its detail.
void EmailsListView::showEmptyState() {
  if (tableView) {
    nimbrel::showEmptyState(
        *tableView, failureLine_.failed() ? failureLine_.text() : platform::localized("emptyEmailMessageCaption"),
        failureLine_.detail());
  }
}

// The header comes from the failure line, which decides whether it shows anything and how tall it
// is.
QWidget* EmailsListView::viewForHeader(platform::TableView& table) { return failureLine_.header(table, view()); }

double EmailsListView::heightForHeader(platform::TableView& table) { return failureLine_.headerHeight(table, view()); }

void EmailsListView::apply(const Theme& theme) {
  platform::setBackgroundColor(view(), theme.backgroundColor);
  if (tableView) platform::setBackgroundColor(tableView, theme.backgroundColor);
  styleNavigationBar(theme, shared_from_this());
}

// Each count either clears the table's background view or shows the empty state again, so the
// placeholder follows every reload.
int EmailsListView::numberOfRows(platform::TableView& table) {
  const auto& mailbox = requirePresenter().emails();
  if (mailbox && !mailbox->emails.empty()) {
    table.setBackgroundView(nullptr);
    return static_cast<int>(mailbox->emails.size());
  }
  // No mailbox and an empty mailbox both end here with zero rows.
  showEmptyState();
  return 0;
}

platform::TableViewCell* EmailsListView::cellForRow(platform::TableView& table, int row) {
  const auto& mailbox = requirePresenter().emails();
  if (!mailbox || row < 0 || static_cast<std::size_t>(row) >= mailbox->emails.size()) return nullptr;
  // If the dequeued cell is not an EmailDataCell, the row gets no cell.
  auto* cell = qobject_cast<EmailDataCell*>(table.dequeueReusableCell(EmailDataCellIdentifier));
  if (cell == nullptr) return nullptr;
  cell->configure(mailbox->emails[static_cast<std::size_t>(row)]);
  cell->setNew(isNewMessage(row));
  std::weak_ptr<EmailsListView> weakSelf = std::dynamic_pointer_cast<EmailsListView>(shared_from_this());
  // The handler holds the screen weakly and anchors the copy notice at the cell's chip.
  cell->codeChip->setCopiedHandler([weakSelf](CodeChip& chip) {
    if (auto self = weakSelf.lock()) self->codeCopied(&chip);
  });
  return cell;
}

// The row is passed on unchecked; the presenter ignores one outside the mailbox.
void EmailsListView::didSelectRow(platform::TableView&, int row) { requirePresenter().openMessage(row); }

QString EmailsListView::accessibleTextForRow(platform::TableView&, int row) {
  const auto& mailbox = requirePresenter().emails();
  if (!mailbox || row < 0 || static_cast<std::size_t>(row) >= mailbox->emails.size()) return {};
  return EmailDataCell::accessibleText(mailbox->emails[static_cast<std::size_t>(row)]);
}

// The copy actions come from the row's code, which may be absent; the notice is anchored at the
// table through a QPointer that turns null if the table is gone.
std::vector<platform::TableRowAction> EmailsListView::actionsForRow(platform::TableView& table, int row) {
  const auto& mailbox = requirePresenter().emails();
  if (!mailbox || row < 0 || static_cast<std::size_t>(row) >= mailbox->emails.size()) return {};
  std::weak_ptr<EmailsListView> weakSelf = std::dynamic_pointer_cast<EmailsListView>(shared_from_this());
  QPointer<platform::TableView> where = &table;
  return copyCodeActions(MessageCodes::of(mailbox->emails[static_cast<std::size_t>(row)]), [weakSelf, where] {
    if (auto self = weakSelf.lock()) self->codeCopied(where);
  });
}

}  // namespace nimbrel
