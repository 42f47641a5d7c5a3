// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>
#include <QPointer>
#include <memory>
#include <optional>

#include "nimbrel/common/LoadFailureLine.h"
#include "nimbrel/numbers/MainNumbersProtocols.h"
#include "nimbrel/platform/DropDown.h"
#include "nimbrel/platform/RefreshControl.h"
#include "nimbrel/platform/ScreenController.h"
#include "nimbrel/platform/SearchField.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/common/StateButton.h"
#include "nimbrel/common/Theme.h"

namespace nimbrel {

class AlertControllerHolder;

// The numbers tab: caption band with the country selector, the list of numbers, pull to refresh
// and a one-time notice that the numbers are public.
class MainNumbersView : public platform::ScreenController,
                        public MainNumbersViewProtocol,
                        public Themeable,
                        public platform::TableViewDataSource,
                        public platform::TableViewDelegate {
 public:
  static constexpr const char* kAttentionKey = "attentionPhoneNumber";
  static constexpr double kSectionHeaderHeight = 8;

  MainNumbersView();
  ~MainNumbersView() override;

  std::shared_ptr<MainNumbersPresenterFromViewProtocol> presenter;
  const QString TelefonCellIdentifier = QStringLiteral("TelefonCell");
  platform::RefreshControl* refreshControl = nullptr;
  QPointer<QWidget> sectionView;
  // The widgets of the form.
  QPointer<platform::TableView> tableView;
  QPointer<QLabel> captionLabel;
  QPointer<QWidget> captionCoverView;
  QPointer<StateButton> selectCountriesButton;
  // Filters the list as the user types (Ctrl+F goes there, Escape clears it).
  QPointer<platform::SearchField> searchField;

  // MainNumbersViewProtocol
  void reloadList() override;
  void favoritePressed(const TelefonDataPtr& telefonData, TelefonCell* cell) override;

  // The country selector was tapped: opens a new drop-down list.
  void openCountries();
  platform::DropDown* dropDown() const { return dropDown_; }

  // Table
  int numberOfRows(platform::TableView& table) override;
  platform::TableViewCell* cellForRow(platform::TableView& table, int row) override;
  void didSelectRow(platform::TableView& table, int row) override;
  QString accessibleTextForRow(platform::TableView& table, int row) override;
  std::vector<platform::TableRowAction> actionsForRow(platform::TableView& table, int row) override;
  // Above the rows: the line that says why sources failed in the last load, or a small gap.
  QWidget* viewForHeader(platform::TableView& table) override;
  double heightForHeader(platform::TableView& table) override;
  // While searching: what matched on the number of `row` ("LoopChat · 12 min ago"); empty when
  // the list is not searched.
  QString matchText(int row) const;

  // The line above the numbers after a load in which sources failed; hidden otherwise.
  QLabel* unreachableLine() const { return failureLine_.label(); }

  void apply(const Theme& theme) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  MainNumbersPresenterFromViewProtocol& presenterRef() const;
  void showAttentionIfNeeded();

  void searchTextChanged(const QString& text);

  QPointer<platform::DropDown> dropDown_;
  std::optional<int> scrollBeforeSearch_;  // where the whole list was when the search began
  LoadFailureLine failureLine_;            // says why while sources failed in the last load
};

}  // namespace nimbrel
