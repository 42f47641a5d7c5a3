// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/numbers/SMSListView.h"

#include <QLabel>
#include <cstdlib>

#include "nimbrel/common/CodeChip.h"
#include "nimbrel/common/CopyNotice.h"
#include "nimbrel/common/EmptyState.h"
#include "nimbrel/common/LoadFailureText.h"
#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/common/NewCodeNotification.h"
#include "nimbrel/numbers/SmsDataCell.h"
#include "nimbrel/platform/Button.h"
#include "nimbrel/platform/Form.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/MainQueue.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/Pasteboard.h"
#include "tolvane/platform/PhoneNumbers.h"
#include "tolvane/sources/MessageIdentity.h"
#include "nimbrel/platform/Styling.h"
#include "ui_SMSListView.h"

namespace nimbrel {

SMSListView::SMSListView() : platform::ScreenController("SMSListView") {}

// The failure line goes before the view (it is a member), wherever the table left it.
SMSListView::~SMSListView() = default;

// Aborts rather than return a dangling reference when the presenter was not set. Every presenter
// call in this screen goes through here.
SMSListPresenterFromViewProtocol& SMSListView::presenterRef() const {
  if (!presenter) std::abort();  // the wiring always sets it
  return *presenter;
}

// The form object lives only for this call; the widgets it built stay with the view. tableView is
// a QPointer, which turns null if the table widget is deleted, hence the null checks on it below.
void SMSListView::loadView() {
  Ui::SMSListView form;
  setView(platform::viewFromForm(form));
  tableView = form.tableView;
}

void SMSListView::viewDidLoad() {
  setAccessibilityIdentifier(QStringLiteral("SMSListView"));
  // The table gets weak pointers as its data source and delegate, so it does not keep its screen
  // alive; the cast turns the shared pointer into one of this class.
  auto self = std::dynamic_pointer_cast<SMSListView>(shared_from_this());
  tableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));

  currentThemeProvider()->addObserver(*this);
  tableView->registerCell<SmsDataCell>(SmsDataCellIdentifier);
  // Cards stand apart by their own margins: no lines between them.
  tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::none);

  // The back item belongs to the screen below (the numbers list) while this one is pushed.
  if (auto navigation = navigationController()) {
    // While this screen is being pushed, it may already be the top controller; the screen below is
    // then the one before it. With the stack [numbers list, this], below becomes stack[0]; with
    // this screen alone, below is null and no back item is set.
    const auto& stack = navigation->viewControllers();
    std::shared_ptr<ScreenController> below = navigation->topViewController();
    if (below.get() == this) below = stack.size() >= 2 ? stack[stack.size() - 2] : nullptr;
    if (below) {
      below->navigationItem().setBackBarButtonItem(
          platform::BarButtonItem{QString(), std::nullopt, platform::Color::white(), {}});
    }
  }

  // The title button and the refresh handler hold only this weak pointer, so they do nothing once
  // the screen is gone.
  std::weak_ptr<SMSListView> weakSelf = self;
  if (auto record = presenterRef().interactor().telefonData()) {
    tolvane::platform::PhoneNumbers library;
    // Only a number that parses gets a title button. Otherwise phoneNumberText stays empty and the
    // navigation item has no title view.
    if (auto parsed = library.parseRecordNumber(record->number, record->country,
                                                tolvane::platform::PhoneNumbers::currentRegion())) {
      phoneNumberText = QString::fromStdString(library.formatInternational(*parsed));
      auto* title = new platform::Button();
      title->setObjectName(QStringLiteral("titleButton"));
      title->setAccessibleName(platform::localized("copyNumberAction"));
      title->setTitle(phoneNumberText);
      if (tableView) tableView->setAccessibleName(phoneNumberText);
      title->setTitleColor(platform::Color::white(), platform::Button::State::normal);
      QObject::connect(title, &QAbstractButton::clicked, title, [weakSelf] {
        if (auto s = weakSelf.lock()) s->copyNumber();
      });
      navigationItem().setTitleView(title);
    }
  }

  refreshControl = new platform::RefreshControl();
  tableView->setRefreshControl(refreshControl);
  // A pull asks the presenter to reload. The answer ends the spinner, since reloadMessages and
  // showMessagesUnreachable both call endRefreshing.
  refreshControl->addValueChangedHandler([weakSelf] {
    if (auto s = weakSelf.lock()) s->presenterRef().refreshMessages();
  });
  refreshControl->setTintColor(platform::Color::rgba(0.85, 0.17, 0.48, 1));
  // The keys at load are the baseline that marks_ starts from, so messages already there when the
  // screen opens are not marked new.
  shownKeys_ = messageKeys();
  marks_.reset(shownKeys_);
}

std::vector<std::string> SMSListView::messageKeys() const {
  auto record = presenterRef().interactor().telefonData();
  return record ? tolvane::messageIdentities(record->smsList()) : std::vector<std::string>{};
}

// Bounds are checked against shownKeys_, which are the rows the table was last reloaded with, not
// against the record's current list. A negative row, or one past the end, is not new.
bool SMSListView::isNewMessage(int row) const {
  return row >= 0 && static_cast<std::size_t>(row) < shownKeys_.size() &&
         marks_.isNew(shownKeys_[static_cast<std::size_t>(row)]);
}

void SMSListView::viewWillAppear(bool) {
  if (auto navigation = navigationController()) {
    navigation->setNavigationBarHidden(false);
    navigation->navigationBar()->setPrefersLargeTitles(false);
  }
  // The live refresh learns its on-screen view before it starts. viewWillDisappear stops it and
  // ends any spinner left by a pull.
  presenterRef().liveRefresh().setOnScreen(view());
  presenterRef().liveRefresh().start();
}

void SMSListView::viewWillDisappear(bool) {
  presenterRef().liveRefresh().stop();
  if (refreshControl != nullptr) refreshControl->endRefreshing();
}

void SMSListView::reloadMessages() {
  // Clearing the line first lets a successful reload remove the header that a failed one left.
  failureLine_.setText({});
  auto keys = messageKeys();
  // update returns indices into the new key list for keys it had not seen. The messages are read
  // from the record separately, so an index past their end is skipped.
  const auto added = marks_.update(keys);
  if (!added.empty()) {
    const auto record = presenterRef().interactor().telefonData();
    const auto messages = record ? record->smsList() : std::vector<tolvane::SmsData>{};
    // Newest first: the first new message with a code is the one the user waits for.
    for (std::size_t index : added) {
      if (index >= messages.size()) continue;
      if (auto code = MessageCodes::of(messages[index])) {
        announceNewCode(view(), QString::fromStdString(*code), QString::fromStdString(messages[index].sender),
                        phoneNumberText);
        // A reload gives at most one announcement: the loop stops at the first new message that
        // has a code.
        break;
      }
    }
  }
  // The rows are built during the reload: they read the new keys.
  const auto before = std::exchange(shownKeys_, std::move(keys));
  // Gets the keys from before and after the change, so it can match rows across it.
  if (tableView) reloadKeepingReadingPosition(*tableView, before, shownKeys_);
  if (refreshControl != nullptr) refreshControl->endRefreshing();
}

void SMSListView::showMessagesUnreachable(const std::optional<tolvane::LoadError>& cause) {
  // Without a cause the answer could not be read.
  const std::vector<tolvane::LoadError> failures = {
      cause.value_or(tolvane::LoadError{{}, {}, "the answer could not be read", tolvane::LoadErrorKind::undecodable})};
  // Both helpers take a list, and here it always holds exactly one entry: either the reported
  // cause or the undecodable error built above.
  failureLine_.setText(loadFailureText({}, failures), loadFailureDetail(failures));
  // A full reload lets the header pick up the new line, and so does the empty state when the list
  // is empty. shownKeys_ is left unchanged.
  if (tableView) tableView->reloadData();
  if (refreshControl != nullptr) refreshControl->endRefreshing();
}

QWidget* SMSListView::viewForHeader(platform::TableView& table) { return failureLine_.header(table, view()); }

double SMSListView::heightForHeader(platform::TableView& table) { return failureLine_.headerHeight(table, view()); }

void SMSListView::showEmptyState() {
  if (tableView) {
    // After a failed refresh, an empty list shows the failure text in place of the usual empty
    // caption, with the failure detail.
    nimbrel::showEmptyState(*tableView,
                            failureLine_.failed() ? failureLine_.text() : platform::localized("emptyMessageCaption"),
                            failureLine_.detail());
  }
}

int SMSListView::numberOfRows(platform::TableView&) {
  auto record = presenterRef().interactor().telefonData();
  const std::size_t count = record ? record->smsCount() : 0;
  // When there are rows, an empty-state background left from an earlier empty list is removed.
  // When there are none, the empty state is set and zero rows are reported. The member tableView
  // is used here, not the table that was passed in.
  if (count > 0) {
    tableView->setBackgroundView(nullptr);
    return static_cast<int>(count);
  }
  showEmptyState();
  return 0;
}

platform::TableViewCell* SMSListView::cellForRow(platform::TableView& table, int row) {
  // Gives nullptr when the dequeued cell is not an SmsDataCell or there is no record.
  auto* cell = qobject_cast<SmsDataCell*>(table.dequeueReusableCell(SmsDataCellIdentifier));
  auto record = presenterRef().interactor().telefonData();
  if (cell == nullptr || !record) return nullptr;
  // The list may have been replaced since the rows were counted.
  const auto messages = record->smsList();
  // A row beyond the current list gets a blank cell instead of nullptr.
  if (row < 0 || static_cast<std::size_t>(row) >= messages.size()) {
    cell->configure({}, {});
    return cell;
  }
  const auto& message = messages[static_cast<std::size_t>(row)];
  cell->configure(message.sender, message.text);
  cell->setCode(MessageCodes::of(message));
  cell->setNew(isNewMessage(row));
  std::weak_ptr<SMSListView> weakSelf = std::dynamic_pointer_cast<SMSListView>(shared_from_this());
  // The handler is set on every configure, and it reaches this screen only through a weak pointer.
  cell->codeChip->setCopiedHandler([weakSelf](CodeChip& chip) {
    if (auto self = weakSelf.lock()) self->codeCopied(&chip);
  });
  return cell;
}

QString SMSListView::accessibleTextForRow(platform::TableView&, int row) {
  auto record = presenterRef().interactor().telefonData();
  if (!record) return {};
  const auto messages = record->smsList();
  if (row < 0 || static_cast<std::size_t>(row) >= messages.size()) return {};
  return SmsDataCell::accessibleText(messages[static_cast<std::size_t>(row)]);
}

std::vector<platform::TableRowAction> SMSListView::actionsForRow(platform::TableView& table, int row) {
  auto record = presenterRef().interactor().telefonData();
  if (!record) return {};
  const auto messages = record->smsList();
  if (row < 0 || static_cast<std::size_t>(row) >= messages.size()) return {};
  std::weak_ptr<SMSListView> weakSelf = std::dynamic_pointer_cast<SMSListView>(shared_from_this());
  // Held as a QPointer: if the table is gone when the action runs, codeCopied gets null as the
  // anchor for its notice.
  QPointer<platform::TableView> where = &table;
  return copyCodeActions(MessageCodes::of(messages[static_cast<std::size_t>(row)]), [weakSelf, where] {
    if (auto self = weakSelf.lock()) self->codeCopied(where);
  });
}

// Only spaces and hyphens are removed; a plus sign, parentheses and any other characters stay.
// Example: "+1 202-555-0100" becomes "+12025550100".
QString SMSListView::copiedText(const QString& phoneNumberText) {
  QString text = phoneNumberText;
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('-'));
  return text;
}

void SMSListView::copyNumber() {
  // The notice is anchored on the title button, which is the only caller of this method in this
  // file.
  platform::Pasteboard::general().setString(copiedText(phoneNumberText));
  showCopyNotice(*this, navigationItem().titleView(), platform::localized("phoneNumberCopied"));
}

void SMSListView::codeCopied(QWidget* chip) { showCopyNotice(*this, chip, platform::localized("codeCopied")); }

void SMSListView::apply(const Theme& theme) {
  platform::setBackgroundColor(view(), theme.backgroundColor);
  platform::setBackgroundColor(tableView, theme.backgroundColor);
  styleNavigationBar(theme, shared_from_this());
}

}  // namespace nimbrel
