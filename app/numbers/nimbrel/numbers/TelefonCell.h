// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>
#include <memory>
#include <string>
#include <string_view>

#include "nimbrel/common/CodeChip.h"
#include "nimbrel/numbers/MainNumbersProtocols.h"
#include "nimbrel/platform/Button.h"
#include "nimbrel/platform/ElidedLabel.h"
#include "nimbrel/platform/ImageView.h"
#include "nimbrel/platform/LayerView.h"
#include "tolvane/platform/PhoneNumbers.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/common/Theme.h"

namespace nimbrel {

class TapAndCopyLabel;

// The image view of a country flag, with the fallback walk over the calling-code table for
// numbers whose region the phone-number library cannot tell.
class FlagImageView : public platform::ImageView {
  Q_OBJECT
 public:
  explicit FlagImageView(QWidget* parent = nullptr) : platform::ImageView(parent) {}
  // Shows the flag of the first table entry whose calling code occurs in the number's first
  // (code length + 1) characters; leaves the image as it is when none does.
  void setFlag(std::string_view number);
  // The region that setFlag would show; empty when none.
  static std::string flagRegion(std::string_view number);
};

// One number of the list: flag, formatted number, last message and the favourite star.
class TelefonCell : public platform::TableViewCell, public Themeable {
  Q_OBJECT
 public:
  // Built from its form.
  explicit TelefonCell(QWidget* parent = nullptr);

  // The widgets of the form.
  platform::LayerView* coverView = nullptr;
  QLabel* telefonCaptionLabel = nullptr;
  TapAndCopyLabel* telefonNumberLabel = nullptr;
  platform::ElidedLabel* matchLabel = nullptr;  // while searching: "LoopChat · 12 min ago"
  QLabel* lastMessageCaptionLabel = nullptr;
  platform::ElidedLabel* lastMessageLabel = nullptr;  // two lines at most, then an ellipsis
  CodeChip* codeChip = nullptr;                       // the newest verification code of the number
  FlagImageView* countryImageView = nullptr;
  platform::LayerView* lineView = nullptr;
  platform::Button* favoriteButton = nullptr;
  tolvane::platform::PhoneNumbers phoneNumberLibrary;
  std::weak_ptr<MainNumbersViewProtocol> delegate;
  TelefonDataPtr data;
  bool isAddedToFavorite = false;

  void configure(const TelefonDataPtr& telefonData, const std::weak_ptr<MainNumbersViewProtocol>& delegate,
                 bool isFavorite);
  void setStar(bool active);
  // While the list is searched: the service (or sender) of the number's newest matching message
  // and how long ago it was seen; an empty text hides the line.
  void showMatch(const QString& text);
  void starTapped();

  void apply(const Theme& theme) override;

  // The row as a screen reader says it: number, country, newest message, its code, and whether
  // it is the favourite; for rows with a cell on screen or not.
  static QString accessibleText(const tolvane::TelefonData& telefon, bool isFavorite);

 private:
  // How a number shows: its region and its international form, once per number.
  struct ShownNumber {
    bool parsed = false;
    QString region;
    QString formatted;
  };
  static const ShownNumber& shownNumber(const std::string& number, const std::string& country);
  // The country of the number in the user's language, as its flag stands for it.
  static QString countryName(const tolvane::TelefonData& telefon);
  // The newest message as the row shows it; empty when there is none.
  static QString lastMessageText(const std::vector<tolvane::SmsData>& messages);
};

}  // namespace nimbrel
