// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/MainEmailsView.h"

#include <cstdlib>

#include "nimbrel/common/CodeChip.h"
#include "nimbrel/common/CopyNotice.h"
#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/common/NewCodeNotification.h"
#include "nimbrel/mail/EmailCell.h"
#include "nimbrel/common/EmptyState.h"
#include "nimbrel/common/LoadFailureText.h"
#include "nimbrel/platform/Form.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/NavigationBar.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/Styling.h"
#include "ui_MainEmailsView.h"

namespace nimbrel {

MainEmailsView::MainEmailsView() : platform::ScreenController("MainEmailsView") {}

MainEmailsView::~MainEmailsView() {
  // The table hands its header back without a parent when it goes with the screen's view, so
  // the screen deletes the header itself, before its view, wherever the header is.
  delete sectionView.data();
}

// Aborts rather than return a null reference; every table callback and lifecycle step below goes
// through it.
MainEmailsPresenterFromViewProtocol& MainEmailsView::requirePresenter() const {
  if (!presenter) std::abort();  // the wiring always sets it
  return *presenter;
}

void MainEmailsView::loadView() {
  // The form struct is local to this call; the screen keeps its own pointers to the widgets it
  // needs.
  Ui::MainEmailsView form;
  setView(platform::viewFromForm(form));
  tableView = form.tableView;
  captionLabel = form.captionLabel;
  captionCoverView = form.captionCoverView;
}

void MainEmailsView::viewDidLoad() {
  QWidget* root = view();
  // Parented to the root view and hidden; it is the table header whenever no failure line is
  // shown.
  sectionView = new QWidget(root);
  sectionView->hide();

  setAccessibilityIdentifier(QStringLiteral("MainEmailsView"));
  // Theme changes then arrive through apply.
  currentThemeProvider()->addObserver(*this);
  captionLabel->setText(platform::localized("main_email_caption"));
  tableView->setAccessibleName(captionLabel->text());

  tableView->registerCell<EmailCell>(EmailCellIdentifier);
  // Cards stand apart by their own margins: no lines between them.
  tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::none);
  // Requires the screen to be held by a shared pointer by now; the table gets the screen itself as
  // data source and delegate.
  auto self = shared_from_this();
  tableView->setDataSource(std::dynamic_pointer_cast<platform::TableViewDataSource>(self));
  tableView->setDelegate(std::dynamic_pointer_cast<platform::TableViewDelegate>(self));

  refreshControl = new platform::RefreshControl();
  tableView->setRefreshControl(refreshControl);
  // A weak pointer, so the refresh control's handler does not keep the screen alive; it is cast
  // back to this class on each pull.
  std::weak_ptr<platform::ScreenController> weakSelf = self;
  refreshControl->addValueChangedHandler([weakSelf] {
    if (auto screen = std::dynamic_pointer_cast<MainEmailsView>(weakSelf.lock())) screen->refreshData();
  });
  refreshControl->setTintColor(Color::rgba(0.85, 0.17, 0.48, 1));

  // The first load starts once the view exists; its result arrives later through reloadEmails.
  requirePresenter().loadEmails();
}

void MainEmailsView::viewWillAppear(bool) {
  if (auto navigation = navigationController()) {
    navigation->setNavigationBarHidden(true);
    navigation->navigationBar()->setPrefersLargeTitles(false);
  }
  // With nothing to show yet the spinner runs; reloadEmails stops it once there is a list or the
  // load has ended.
  if (requirePresenter().emailsData().empty() && refreshControl) refreshControl->beginRefreshing();
  // Live reloads run only from here until viewWillDisappear stops them.
  requirePresenter().liveRefresh().setOnScreen(view());
  requirePresenter().liveRefresh().start();
}

void MainEmailsView::viewWillDisappear(bool) {
  requirePresenter().liveRefresh().stop();
  // What was shown now counts as seen, so nothing already listed is marked new when the user comes
  // back.
  marks_.reset(shownNewest_);  // seen
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
  if (refreshControl) refreshControl->endRefreshing();
}

void MainEmailsView::refreshData() { requirePresenter().refreshData(); }

std::vector<std::string> MainEmailsView::rowKeys() const {
  std::vector<std::string> keys;
  for (const auto& mailbox : requirePresenter().emailsData()) keys.push_back(mailbox.emailAdress);
  return keys;
}

// One key per row: the address, the 0x1f separator, then the id of the first message, which is the
// newest because the interactor sorts newest first; for a@x with id 42 the key is a@x, separator,
// 42, and a new message changes it.
std::vector<std::string> MainEmailsView::newestKeys() const {
  std::vector<std::string> keys;
  for (const auto& mailbox : requirePresenter().emailsData()) {
    keys.push_back(mailbox.emailAdress + '\x1f' +
                   (mailbox.emails.empty() ? std::string() : std::to_string(mailbox.emails.front().id)));
  }
  return keys;
}

bool MainEmailsView::isNewMailbox(int row) const {
  // Checked against shownNewest_, the keys of the rows now built, not against the presenter's
  // list.
  if (row < 0 || static_cast<std::size_t>(row) >= shownNewest_.size()) return false;
  // Every key holds at least the separator, so back() is never taken on an empty string.
  const auto& key = shownNewest_[static_cast<std::size_t>(row)];
  // A mailbox without messages has nothing new to show.
  return key.back() != '\x1f' && marks_.isNew(key);
}

void MainEmailsView::codeCopied(QWidget* chip) { showCopyNotice(*this, chip, platform::localized("codeCopied")); }

void MainEmailsView::reloadEmails() {
  // Nothing to reload before loadView has built the table.
  if (!tableView) return;
  const bool empty = requirePresenter().emailsData().empty();
  const bool loading = requirePresenter().isLoading();
  const auto& failures = requirePresenter().loadFailures();
  // The mailboxes shown stay after a failed load, with the line above them that says why.
  if (!loading) failureLine_.setText(messagesFailureText(failures), loadFailureDetail(failures));
  // An empty list once the load is over: the mail service could not be reached.
  if (empty && !loading) {
    // The empty state carries failure text built from the failures of the load.
    showEmptyState(*tableView, loadFailureText(platform::localized("mailboxesUnavailable"), failures),
                   loadFailureDetail(failures));
  } else {
    tableView->setBackgroundView(nullptr);
  }
  auto keys = rowKeys();
  auto newest = newestKeys();
  // The first list that arrives (or the one after a pull emptied it) is what the user starts from.
  if (shownKeys_.empty()) {
    // This list becomes the baseline: no row is marked new and nothing is announced.
    marks_.reset(newest);
  } else {
    const auto& mailboxes = requirePresenter().emailsData();
    // Among the indices marks_.update returns, the first mailbox whose newest message has a code
    // is announced; the break keeps it to one notice per reload.
    for (std::size_t index : marks_.update(newest)) {
      if (index >= mailboxes.size() || mailboxes[index].emails.empty()) continue;
      const auto& message = mailboxes[index].emails.front();
      if (auto code = MessageCodes::of(message)) {
        announceNewCode(view(), QString::fromStdString(*code), QString::fromStdString(message.sender),
                        QString::fromStdString(mailboxes[index].emailAdress));
        break;
      }
    }
  }
  // The rows are built during the reload: they read the new keys.
  shownNewest_ = std::move(newest);
  // The old keys go to the reload so the row the user reads can stay in place.
  const auto before = std::exchange(shownKeys_, std::move(keys));
  reloadKeepingReadingPosition(*tableView, before, shownKeys_);
  // The spinner keeps running only while the list is empty and a load is still under way.
  if (refreshControl && refreshControl->isRefreshing() && !(empty && loading)) refreshControl->endRefreshing();
}

void MainEmailsView::apply(const Theme& theme) {
  platform::setBackgroundColor(view(), theme.backgroundColor);
  if (tableView) platform::setBackgroundColor(tableView, theme.backgroundColor);
  // The caption text takes the light theme's background colour whatever theme is current.
  if (captionLabel) platform::setTextColor(captionLabel, lightTheme().backgroundColor);
  if (captionCoverView) platform::setBackgroundColor(captionCoverView, theme.mainNumberCaption);
  if (sectionView) platform::setBackgroundColor(sectionView, currentThemeProvider()->theme().backgroundColor);
}

// Same source as cellForRow, so the count and the rows agree.
int MainEmailsView::numberOfRows(platform::TableView&) {
  return static_cast<int>(requirePresenter().emailsData().size());
}

platform::TableViewCell* MainEmailsView::cellForRow(platform::TableView& table, int row) {
  const auto& emails = requirePresenter().emailsData();
  if (row < 0 || static_cast<std::size_t>(row) >= emails.size()) return nullptr;
  // A missing cell, or a cell of another class, yields a null cell.
  auto* cell = qobject_cast<EmailCell*>(table.dequeueReusableCell(EmailCellIdentifier));
  if (cell == nullptr) return nullptr;
  const auto& record = emails[static_cast<std::size_t>(row)];
  cell->configure(record.emailAdress, record.emails,
                  std::dynamic_pointer_cast<MainEmailsViewProtocol>(shared_from_this()), false);
  // Set on every configure, since a reused cell may carry the mark of another mailbox.
  cell->setNew(isNewMailbox(row));
  std::weak_ptr<MainEmailsView> weakSelf = std::dynamic_pointer_cast<MainEmailsView>(shared_from_this());
  // Replaced on each reuse; the weak pointer keeps the cell from holding the screen.
  cell->codeChip->setCopiedHandler([weakSelf](CodeChip& chip) {
    if (auto self = weakSelf.lock()) self->codeCopied(&chip);
  });
  return cell;
}

void MainEmailsView::didSelectRow(platform::TableView&, int row) {
  const auto& emails = requirePresenter().emailsData();
  if (row < 0 || static_cast<std::size_t>(row) >= emails.size()) return;
  const EmailsData record = emails[static_cast<std::size_t>(row)];  // the list may change meanwhile
  requirePresenter().openMailbox(record);
}

QString MainEmailsView::accessibleTextForRow(platform::TableView&, int row) {
  const auto& emails = requirePresenter().emailsData();
  if (row < 0 || static_cast<std::size_t>(row) >= emails.size()) return {};
  return EmailCell::accessibleText(emails[static_cast<std::size_t>(row)]);
}

std::vector<platform::TableRowAction> MainEmailsView::actionsForRow(platform::TableView& table, int row) {
  const auto& emails = requirePresenter().emailsData();
  if (row < 0 || static_cast<std::size_t>(row) >= emails.size()) return {};
  std::weak_ptr<MainEmailsView> weakSelf = std::dynamic_pointer_cast<MainEmailsView>(shared_from_this());
  // A guarded pointer to the table, handed to codeCopied as the place the notice appears.
  QPointer<platform::TableView> where = &table;
  // The actions offered are those copyCodeActions makes from the mailbox's newest code.
  return copyCodeActions(MessageCodes::newest(emails[static_cast<std::size_t>(row)].emails), [weakSelf, where] {
    if (auto self = weakSelf.lock()) self->codeCopied(where);
  });
}

QWidget* MainEmailsView::viewForHeader(platform::TableView& table) {
  // The failure line takes the header when it has something to say; otherwise the hidden section
  // view does, recoloured.
  if (QWidget* line = failureLine_.header(table, view())) return line;
  if (sectionView) platform::setBackgroundColor(sectionView, currentThemeProvider()->theme().backgroundColor);
  return sectionView;
}

double MainEmailsView::heightForHeader(platform::TableView& table) {
  constexpr double kGap = 8;
  const double line = failureLine_.headerHeight(table, view());
  // An 8-point gap alone, or the line's height plus that gap: a 24-point line gives 32.
  return line > 0 ? line + kGap : kGap;
}

}  // namespace nimbrel
