// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/numbers/MainNumbersView.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QScrollBar>
#include <QShortcut>
#include <cstdlib>

#include "nimbrel/common/AgeText.h"
#include "nimbrel/common/CodeChip.h"
#include "nimbrel/common/CopyNotice.h"
#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/numbers/NumberSearch.h"
#include "nimbrel/numbers/TelefonCell.h"
#include "nimbrel/common/EmptyState.h"
#include "nimbrel/common/LoadFailureText.h"
#include "nimbrel/platform/AlertController.h"
#include "nimbrel/platform/Form.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/NavigationController.h"
#include "tolvane/platform/PreferencesStore.h"
#include "nimbrel/platform/Styling.h"
#include "ui_MainNumbersView.h"

namespace nimbrel {

namespace {
// The button title: the localized prefix, a space, then either the chosen country's name or the
// default button text.
QString selectorTitle(const QString& item) {
  return platform::localized("selectCountriesTitle") + QLatin1Char(' ') + item;
}
}  // namespace

MainNumbersView::MainNumbersView() : platform::ScreenController("MainNumbersView") {}

MainNumbersView::~MainNumbersView() {
  // The table hands its header back without a parent when it goes with the screen's view, so
  // the screen deletes the header itself, before its view, wherever the header is.
  delete sectionView.data();
}

// Aborts when the presenter was never set, so the wiring must set it before the view loads.
MainNumbersPresenterFromViewProtocol& MainNumbersView::presenterRef() const {
  if (!presenter) std::abort();  // the wiring always sets it
  return *presenter;
}

// Builds the widgets from the generated form and keeps the pointers the screen uses afterwards;
// the form object itself is local and goes away here.
void MainNumbersView::loadView() {
  Ui::MainNumbersView form;
  setView(platform::viewFromForm(form));
  tableView = form.tableView;
  captionLabel = form.captionLabel;
  captionCoverView = form.captionCoverView;
  selectCountriesButton = form.selectCountriesButton;
  searchField = form.searchField;
}

void MainNumbersView::viewDidLoad() {
  setAccessibilityIdentifier(QStringLiteral("MainNumbersView"));
  QWidget* root = view();
  // A hidden spacer, parented to the root view, which viewForHeader hands to the table when there
  // is no failure line. The destructor deletes it.
  sectionView = new QWidget(root);
  sectionView->hide();
  refreshControl = new platform::RefreshControl();

  auto self = std::dynamic_pointer_cast<MainNumbersView>(shared_from_this());
  // The screen is the table's data source and delegate only through weak pointers, so the table
  // does not keep the screen alive.
  tableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));

  // From here on, apply(theme) recolours the screen whenever the theme changes.
  currentThemeProvider()->addObserver(*this);

  selectCountriesButton->setTitle(selectorTitle(platform::localized("selectCountriesButton")));
  std::weak_ptr<MainNumbersView> weakSelf = self;
  // Every handler captures only a weak pointer, so a signal that arrives after the screen is gone
  // does nothing.
  QObject::connect(selectCountriesButton, &QAbstractButton::clicked, selectCountriesButton, [weakSelf] {
    if (auto s = weakSelf.lock()) s->openCountries();
  });
  captionLabel->setText(platform::localized("mainNumbersCaption"));
  searchField->setPlaceholderText(platform::localized("search_numbers_placeholder"));
  searchField->setAccessibleName(platform::localized("search_numbers_name"));
  QObject::connect(searchField, &QLineEdit::textChanged, searchField, [weakSelf](const QString& text) {
    if (auto s = weakSelf.lock()) s->searchTextChanged(text);
  });
  // The list's messages are made ready for a search as soon as the field takes the focus.
  QObject::connect(qApp, &QApplication::focusChanged, searchField, [weakSelf](QWidget*, QWidget* now) {
    // qApp reports focus moves between any widgets. Only focus landing on this field tells the
    // presenter, which lets the interactor prepare its search.
    auto s = weakSelf.lock();
    if (s && s->searchField && now == s->searchField) s->presenterRef().searchWillStart();
  });
  // Ctrl+F finds (Escape in the field clears it).
  auto* find = new QShortcut(QKeySequence::Find, root);
  // Selecting the whole text means that typing after Ctrl+F replaces the earlier search instead of
  // adding to it.
  QObject::connect(find, &QShortcut::activated, searchField, [weakSelf] {
    auto s = weakSelf.lock();
    if (!s || !s->searchField) return;
    s->searchField->setFocus(Qt::ShortcutFocusReason);
    s->searchField->selectAll();
  });
  tableView->setAccessibleName(captionLabel->text());
  tableView->registerCell<TelefonCell>(TelefonCellIdentifier);
  // Cards stand apart by their own margins: no lines between them.
  tableView->setSeparatorStyle(platform::TableView::SeparatorStyle::none);

  tableView->setRefreshControl(refreshControl);
  refreshControl->addValueChangedHandler([weakSelf] {
    // The presenter clears the earlier load's failures before the interactor reloads.
    if (auto s = weakSelf.lock()) s->presenterRef().refreshTelefons();
  });
  refreshControl->setTintColor(platform::Color::rgba(0.85, 0.17, 0.48, 1));

  // The presenter schedules the first load and counts the start for the review prompt; the
  // attention alert comes after.
  presenterRef().didLoadView();
  showAttentionIfNeeded();
}

void MainNumbersView::showAttentionIfNeeded() {
  auto store = tolvane::platform::PreferencesStore::standard();
  // The flag is stored only by the OK action, so the notice comes back on every load of the screen
  // until OK has been pressed once.
  if (store->boolForKey(kAttentionKey).value_or(false)) return;
  auto alert = platform::AlertController::make(platform::localized("phone_number_attention"), std::nullopt,
                                               platform::AlertController::Style::alert);
  alert->addAction({platform::localized("ok_button"), platform::AlertAction::Style::defaultStyle,
                    [] { tolvane::platform::PreferencesStore::standard()->setBool(kAttentionKey, true); }});
  present(alert, true);
}

void MainNumbersView::viewWillAppear(bool) {
  if (auto navigation = navigationController()) {
    navigation->setNavigationBarHidden(true);
    navigation->navigationBar()->setPrefersLargeTitles(false);
  }
  // An empty list with no search means the first load has not delivered yet, so the indicator
  // spins until reloadList stops it.
  if (presenterRef().interactor().telefonsData().empty() && presenterRef().interactor().searchText().isEmpty() &&
      refreshControl != nullptr)
    refreshControl->beginRefreshing();
}

void MainNumbersView::viewWillDisappear(bool) {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false);
  if (refreshControl != nullptr) refreshControl->endRefreshing();
}

void MainNumbersView::reloadList() {
  if (!tableView) return;
  const bool empty = presenterRef().interactor().telefonsData().empty();
  const bool loading = presenterRef().interactor().isLoading();
  const auto& failures = presenterRef().loadFailures();
  // The numbers shown stay when sources fail, with the line above them that says why.
  if (!loading) {
    failureLine_.setText(failures.empty() ? QString() : loadFailureText({}, failures), loadFailureDetail(failures));
  } else if (failureLine_.text() == platform::localized("search_history_unreadable")) {
    failureLine_.setText({});  // said of a search, not of this load
  }
  const auto& interactor = presenterRef().interactor();
  if (!interactor.searchText().trimmed().isEmpty()) {
    // A search: its answer, or nothing yet while the first is on its way.
    if (empty && !interactor.isSearching()) {
      showEmptyState(*tableView, platform::localized("search_no_match"));
    } else {
      tableView->setBackgroundView(nullptr);
    }
    // Set after the failure handling above, so during a search this notice replaces any load
    // failure text.
    if (interactor.searchMissedHistory()) failureLine_.setText(platform::localized("search_history_unreadable"));
  } else if (empty && !loading) {
    // An empty list after every source has answered: none could be reached (or none had numbers).
    showEmptyState(*tableView, loadFailureText(platform::localized("numbersUnavailable"), failures),
                   loadFailureDetail(failures));
  } else {
    tableView->setBackgroundView(nullptr);
  }
  tableView->reloadData();
  // The spinner keeps running only while the list is still empty and sources are still loading;
  // any number arriving, or every source answering, stops it.
  if (refreshControl != nullptr && refreshControl->isRefreshing() && !(empty && loading))
    refreshControl->endRefreshing();
}

int MainNumbersView::numberOfRows(platform::TableView&) {
  return static_cast<int>(presenterRef().interactor().telefonsData().size());
}

platform::TableViewCell* MainNumbersView::cellForRow(platform::TableView& table, int row) {
  auto* cell = qobject_cast<TelefonCell*>(table.dequeueReusableCell(TelefonCellIdentifier));
  const auto& list = presenterRef().interactor().telefonsData();
  // Returns nullptr when no TelefonCell could be dequeued or the row is outside the list.
  if (cell == nullptr || row < 0 || static_cast<std::size_t>(row) >= list.size()) return nullptr;
  const TelefonDataPtr& record = list[static_cast<std::size_t>(row)];
  const std::string& favourite = presenterRef().interactor().favoriteNumber();
  // An empty favourite never matches, so a record whose number is empty is never starred.
  const bool isFavorite = record && !favourite.empty() && favourite == record->number;
  auto self = std::dynamic_pointer_cast<MainNumbersViewProtocol>(
      std::dynamic_pointer_cast<MainNumbersView>(shared_from_this()));
  cell->configure(record, self, isFavorite);
  // matchText is empty when the list is not searched, so the cell then shows no match line.
  cell->showMatch(matchText(row));
  std::weak_ptr<MainNumbersView> weakSelf = std::dynamic_pointer_cast<MainNumbersView>(shared_from_this());
  // The copy notice is anchored at the chip that was tapped and is skipped if the screen is gone.
  cell->codeChip->setCopiedHandler([weakSelf](CodeChip& chip) {
    if (auto screen = weakSelf.lock()) showCopyNotice(*screen, &chip, platform::localized("codeCopied"));
  });
  return cell;
}

void MainNumbersView::didSelectRow(platform::TableView&, int row) { presenterRef().didSelectTelefon(row); }

namespace {
// Uses the same rule as cellForRow: an empty favourite or a null record is never a favourite.
bool isFavoriteNumber(const MainNumbersInteractorProtocol& interactor, const TelefonDataPtr& record) {
  const std::string& favourite = interactor.favoriteNumber();
  return record && !favourite.empty() && favourite == record->number;
}
}  // namespace

QString MainNumbersView::accessibleTextForRow(platform::TableView&, int row) {
  const auto& list = presenterRef().interactor().telefonsData();
  if (row < 0 || static_cast<std::size_t>(row) >= list.size() || !list[static_cast<std::size_t>(row)]) return {};
  const TelefonDataPtr& record = list[static_cast<std::size_t>(row)];
  // The cell's own text, followed by the search match when there is one, joined with ", ".
  QString text = TelefonCell::accessibleText(*record, isFavoriteNumber(presenterRef().interactor(), record));
  if (const QString match = matchText(row); !match.isEmpty()) text += QStringLiteral(", ") + match;
  return text;
}

// With a service, the localized search_match text gets the service and then the age as its two
// arguments; without one, only the age is returned. For example, a match seen 5 minutes ago with
// no service gives just the age text.
QString MainNumbersView::matchText(int row) const {
  if (row < 0) return {};
  const NumberMatch* match = presenterRef().interactor().searchMatch(static_cast<std::size_t>(row));
  if (match == nullptr) return {};
  const QString age = ageText(std::chrono::system_clock::now() - match->seenAt);
  if (match->service.isEmpty()) return age;
  return platform::localized("search_match").arg(match->service, age);
}

void MainNumbersView::searchTextChanged(const QString& text) {
  if (tableView) {
    // The whole list comes back where it was left; a search shows its answer from the top.
    const bool searching = !presenterRef().interactor().searchText().trimmed().isEmpty();
    const bool willSearch = !text.trimmed().isEmpty();
    // For example, at offset 300, typing "a" saves 300 and jumps to 0; "ab" stays at 0; clearing
    // the field restores 300 and forgets it.
    if (!searching && willSearch) scrollBeforeSearch_ = tableView->verticalScrollBar()->value();
    presenterRef().searchChanged(text);
    if (searching && !willSearch && scrollBeforeSearch_) {
      tableView->verticalScrollBar()->setValue(*scrollBeforeSearch_);
      scrollBeforeSearch_.reset();
    } else if (willSearch) {
      tableView->verticalScrollBar()->setValue(0);
    }
    return;
  }
  // Before the table exists there is no scroll position to keep, so the text is only passed on.
  presenterRef().searchChanged(text);
}

std::vector<platform::TableRowAction> MainNumbersView::actionsForRow(platform::TableView& table, int row) {
  const auto& list = presenterRef().interactor().telefonsData();
  if (row < 0 || static_cast<std::size_t>(row) >= list.size() || !list[static_cast<std::size_t>(row)]) return {};
  const TelefonDataPtr record = list[static_cast<std::size_t>(row)];
  std::weak_ptr<MainNumbersView> weakSelf = std::dynamic_pointer_cast<MainNumbersView>(shared_from_this());
  QPointer<platform::TableView> where = &table;
  // Offers copy actions for the codes of the record's newest message, then a favourite toggle
  // whose label follows the current state.
  auto actions = copyCodeActions(MessageCodes::newest(record->smsList()), [weakSelf, where] {
    if (auto self = weakSelf.lock()) showCopyNotice(*self, where, platform::localized("codeCopied"));
  });
  const bool favourite = isFavoriteNumber(presenterRef().interactor(), record);
  actions.push_back({platform::localized(favourite ? "removeFavoriteAction" : "addFavoriteAction"), [weakSelf, record] {
                       auto self = weakSelf.lock();
                       if (!self || !self->tableView) return;
                       // As the row's star would: the cell on screen shows it at once.
                       for (int shown : self->tableView->visibleRows()) {
                         auto* cell = qobject_cast<TelefonCell*>(self->tableView->cellForRow(shown));
                         if (cell != nullptr && cell->data == record) return cell->starTapped();
                       }
                       self->favoritePressed(record, nullptr);
                     }});
  return actions;
}

QWidget* MainNumbersView::viewForHeader(platform::TableView& table) {
  // The failure line takes the header when it has text; otherwise the spacer is shown in the
  // current theme's background.
  if (QWidget* line = failureLine_.header(table, view())) return line;
  platform::setBackgroundColor(sectionView, currentThemeProvider()->theme().backgroundColor);
  return sectionView;
}

double MainNumbersView::heightForHeader(platform::TableView& table) {
  const double line = failureLine_.headerHeight(table, view());
  // With a failure line of height h the header is h + kSectionHeaderHeight; without one it is just
  // kSectionHeaderHeight.
  return line > 0 ? line + kSectionHeaderHeight : kSectionHeaderHeight;
}

void MainNumbersView::openCountries() {
  if (!selectCountriesButton) return;
  auto* list = new platform::DropDown(selectCountriesButton);
  // The default entry comes first, so the drop-down index passed to selectCountry is 0 for it and
  // i + 1 for country i of countryNames().
  QStringList items{platform::localized("selectCountriesButton")};
  items << presenterRef().countryNames();
  list->setDataSource(items);
  list->setBottomOffset(QPoint(0, selectCountriesButton->height()));
  std::weak_ptr<MainNumbersView> weakSelf = std::dynamic_pointer_cast<MainNumbersView>(shared_from_this());
  list->setSelectionAction([weakSelf](int index, const QString& item) {
    auto self = weakSelf.lock();
    if (!self) return;
    self->selectCountriesButton->setTitle(
        selectorTitle(index != 0 ? item : platform::localized("selectCountriesButton")));
    self->presenterRef().interactor().selectCountry(index);
    // Another country's list starts at its top.
    if (self->tableView) self->tableView->verticalScrollBar()->setValue(0);
  });
  // A new drop-down is built on each open, so it reads the appearance that apply last set.
  dropDown_ = list;
  list->show();
}

void MainNumbersView::favoritePressed(const TelefonDataPtr& telefonData, TelefonCell* cell) {
  // toggleFavorite returning true means the number is now the favourite. Since only one number can
  // be, every other visible star is cleared. On false, only the tapped cell's star is cleared; the
  // cell is null when the row action called this method.
  if (presenterRef().toggleFavorite(telefonData)) {
    for (int row : tableView->visibleRows()) {
      auto* other = qobject_cast<TelefonCell*>(tableView->cellForRow(row));
      if (other != nullptr && other != cell) other->setStar(false);
    }
  } else if (cell != nullptr) {
    cell->setStar(false);
  }
}

void MainNumbersView::apply(const Theme& theme) {
  platform::setBackgroundColor(view(), theme.backgroundColor);
  platform::setBackgroundColor(tableView, theme.backgroundColor);
  // The caption text always uses the light theme's background colour, whatever theme is applied.
  platform::setTextColor(captionLabel, lightTheme().backgroundColor);
  platform::setBackgroundColor(captionCoverView, theme.mainNumberCaption);
  if (searchField) {
    platform::setBackgroundColor(searchField, theme.backgroundColor);
    platform::setTextColor(searchField, theme.fontColor);
  }
  // The spacer and the drop-down background read the provider's current theme, not the theme
  // passed in.
  const Theme current = currentThemeProvider()->theme();
  platform::setBackgroundColor(sectionView, current.backgroundColor);

  // Writes the shared drop-down look that later lists use: 17 px text, 50 px rows, and selections
  // and separators in the caption colour.
  auto& look = platform::DropDown::appearance();
  look.textColor = theme.fontColor;
  look.selectedTextColor = lightTheme().backgroundColor;
  QFont font;
  font.setPixelSize(17);
  look.textFont = font;
  look.backgroundColor = current.backgroundColor;
  look.selectionBackgroundColor = theme.mainNumberCaption;
  look.cellHeight = 50;
  look.separatorColor = theme.mainNumberCaption;
}

}  // namespace nimbrel
