// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/numbers/TelefonCell.h"

#include <array>
#include <string>
#include <unordered_map>
#include <utility>

#include "nimbrel/platform/CharacterEntities.h"
#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/common/NewMark.h"
#include "nimbrel/platform/Image.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/Styling.h"
#include "nimbrel/common/TapAndCopyLabel.h"
#include "nimbrel/platform/Form.h"
#include "tolvane/platform/LocaleText.h"
#include "ui_TelefonCell.h"

namespace nimbrel {

namespace {

// Calling code and region, in lookup order: where codes overlap, the first entry wins.
constexpr std::array<std::pair<std::string_view, std::string_view>, 228> kFlagTable = {{
    {"972", "IL"}, {"93", "AF"},  {"355", "AL"}, {"213", "DZ"}, {"376", "AD"}, {"244", "AO"}, {"54", "AR"},
    {"374", "AM"}, {"297", "AW"}, {"61", "AU"},  {"43", "AT"},  {"994", "AZ"}, {"973", "BH"}, {"880", "BD"},
    {"375", "BY"}, {"32", "BE"},  {"501", "BZ"}, {"229", "BJ"}, {"975", "BT"}, {"387", "BA"}, {"267", "BW"},
    {"55", "BR"},  {"246", "IO"}, {"359", "BG"}, {"226", "BF"}, {"257", "BI"}, {"855", "KH"}, {"237", "CM"},
    {"238", "CV"}, {"345", "KY"}, {"236", "CF"}, {"235", "TD"}, {"56", "CL"},  {"86", "CN"},  {"61", "CX"},
    {"57", "CO"},  {"269", "KM"}, {"242", "CG"}, {"682", "CK"}, {"506", "CR"}, {"385", "HR"}, {"53", "CU"},
    {"537", "CY"}, {"420", "CZ"}, {"45", "DK"},  {"253", "DJ"}, {"593", "EC"}, {"20", "EG"},  {"503", "SV"},
    {"240", "GQ"}, {"291", "ER"}, {"372", "EE"}, {"251", "ET"}, {"298", "FO"}, {"679", "FJ"}, {"358", "FI"},
    {"33", "FR"},  {"594", "GF"}, {"689", "PF"}, {"241", "GA"}, {"220", "GM"}, {"995", "GE"}, {"49", "DE"},
    {"233", "GH"}, {"350", "GI"}, {"30", "GR"},  {"299", "GL"}, {"590", "GP"}, {"502", "GT"}, {"224", "GN"},
    {"245", "GW"}, {"595", "GY"}, {"509", "HT"}, {"504", "HN"}, {"36", "HU"},  {"354", "IS"}, {"91", "IN"},
    {"62", "ID"},  {"964", "IQ"}, {"353", "IE"}, {"972", "IL"}, {"39", "IT"},  {"81", "JP"},  {"962", "JO"},
    {"77", "KZ"},  {"254", "KE"}, {"686", "KI"}, {"965", "KW"}, {"996", "KG"}, {"371", "LV"}, {"961", "LB"},
    {"266", "LS"}, {"231", "LR"}, {"423", "LI"}, {"370", "LT"}, {"352", "LU"}, {"261", "MG"}, {"265", "MW"},
    {"60", "MY"},  {"960", "MV"}, {"223", "ML"}, {"356", "MT"}, {"692", "MH"}, {"596", "MQ"}, {"222", "MR"},
    {"230", "MU"}, {"262", "YT"}, {"52", "MX"},  {"377", "MC"}, {"976", "MN"}, {"382", "ME"}, {"212", "MA"},
    {"95", "MM"},  {"264", "NA"}, {"674", "NR"}, {"977", "NP"}, {"31", "NL"},  {"599", "AN"}, {"687", "NC"},
    {"64", "NZ"},  {"505", "NI"}, {"227", "NE"}, {"234", "NG"}, {"683", "NU"}, {"672", "NF"}, {"47", "NO"},
    {"968", "OM"}, {"92", "PK"},  {"680", "PW"}, {"507", "PA"}, {"675", "PG"}, {"595", "PY"}, {"51", "PE"},
    {"63", "PH"},  {"48", "PL"},  {"351", "PT"}, {"974", "QA"}, {"40", "RO"},  {"250", "RW"}, {"685", "WS"},
    {"378", "SM"}, {"966", "SA"}, {"221", "SN"}, {"381", "RS"}, {"248", "SC"}, {"232", "SL"}, {"65", "SG"},
    {"421", "SK"}, {"386", "SI"}, {"677", "SB"}, {"27", "ZA"},  {"500", "GS"}, {"34", "ES"},  {"94", "LK"},
    {"249", "SD"}, {"597", "SR"}, {"268", "SZ"}, {"46", "SE"},  {"41", "CH"},  {"992", "TJ"}, {"66", "TH"},
    {"228", "TG"}, {"690", "TK"}, {"676", "TO"}, {"216", "TN"}, {"90", "TR"},  {"993", "TM"}, {"688", "TV"},
    {"256", "UG"}, {"380", "UA"}, {"971", "AE"}, {"44", "GB"},  {"1", "US"},   {"598", "UY"}, {"998", "UZ"},
    {"678", "VU"}, {"681", "WF"}, {"967", "YE"}, {"260", "ZM"}, {"263", "ZW"}, {"591", "BO"}, {"673", "BN"},
    {"61", "CC"},  {"243", "CD"}, {"225", "CI"}, {"500", "FK"}, {"44", "GG"},  {"379", "VA"}, {"852", "HK"},
    {"98", "IR"},  {"44", "IM"},  {"44", "JE"},  {"850", "KP"}, {"82", "KR"},  {"856", "LA"}, {"218", "LY"},
    {"853", "MO"}, {"389", "MK"}, {"691", "FM"}, {"373", "MD"}, {"258", "MZ"}, {"970", "PS"}, {"872", "PN"},
    {"262", "RE"}, {"7", "RU"},   {"590", "BL"}, {"290", "SH"}, {"590", "MF"}, {"508", "PM"}, {"239", "ST"},
    {"252", "SO"}, {"47", "SJ"},  {"963", "SY"}, {"886", "TW"}, {"255", "TZ"}, {"670", "TL"}, {"58", "VE"},
    {"84", "VN"},  {"284", "VG"}, {"340", "VI"}, {"678", "VU"}, {"681", "WF"}, {"685", "WS"}, {"967", "YE"},
    {"262", "YT"}, {"27", "ZA"},  {"260", "ZM"}, {"263", "ZW"},
}};

}  // namespace

// A number matches the first table entry whose code appears within its first code-length-plus-one
// characters, so the code may start at the first or second character, for instance after a leading
// plus sign. Example: "+97250..." gives the prefix "+972" for the first entry, "972", so the
// result is "IL". An empty number matches nothing and gives an empty string.
std::string FlagImageView::flagRegion(std::string_view number) {
  for (const auto& [code, region] : kFlagTable) {
    const std::string_view prefix = number.substr(0, std::min(number.size(), code.size() + 1));
    if (prefix.find(code) != std::string_view::npos) return std::string(region);
  }
  return {};
}

// When no region is found, the image is left as it was.
void FlagImageView::setFlag(std::string_view number) {
  const std::string region = flagRegion(number);
  if (!region.empty()) setImage(platform::Image::named(QString::fromStdString(region)));
}

TelefonCell::TelefonCell(QWidget* parent) : platform::TableViewCell(parent) {
  Ui::TelefonCell form;
  platform::setUpForm(form, this);
  coverView = form.coverView;
  telefonCaptionLabel = form.telefonCaptionLabel;
  telefonNumberLabel = form.telefonNumberLabel;
  lastMessageCaptionLabel = form.lastMessageCaptionLabel;
  matchLabel = form.matchLabel;
  lastMessageLabel = form.lastMessageLabel;
  countryImageView = form.countryImageView;
  lineView = form.lineView;
  favoriteButton = form.favoriteButton;

  // Message texts come from public pages: never read as rich text.
  lastMessageLabel->setTextFormat(Qt::PlainText);
  // Like the message label, matchLabel takes plain text. It starts hidden and is shown once
  // showMatch gets non-empty text.
  matchLabel->setTextFormat(Qt::PlainText);
  matchLabel->setVisible(false);
  lastMessageLabel->setMaximumLineCount(2);
  coverView->setCornerRadius(15);
  lineView->setCornerRadius(1.5);  // half its width: round ends
  telefonCaptionLabel->setText(platform::localized("phoneNumber"));
  lastMessageCaptionLabel->setText(platform::localized("lastMessage"));
  favoriteButton->setTintColor(platform::Color::rgba(0.85, 0.17, 0.48, 1));
  // A tap goes through starTapped, which ignores it when the cell has no data or no live delegate.
  connect(favoriteButton, &QAbstractButton::clicked, this, [this] { starTapped(); });
  codeChip = new CodeChip(coverView);
  // placeBesideTitle takes a mark widget. This cell passes one that is never shown, so its code
  // chip sits beside the caption in the same way SmsDataCell places its own.
  auto* hiddenMark = new QLabel(coverView);  // the numbers list marks nothing new
  hiddenMark->setVisible(false);
  placeBesideTitle(*form.textLayout, lastMessageCaptionLabel, hiddenMark, codeChip);
  currentThemeProvider()->addObserver(*this);
}

void TelefonCell::showMatch(const QString& text) {
  // Nothing is touched when both text and visibility already match, that is, the same text, shown
  // if non-empty and hidden if empty. isVisibleTo(this) judges visibility relative to the cell, so
  // the check holds while the cell itself is off screen.
  if (matchLabel->text() == text && matchLabel->isVisibleTo(this) == !text.isEmpty()) return;
  matchLabel->setText(text);
  matchLabel->setVisible(!text.isEmpty());
}

void TelefonCell::setStar(bool active) {
  auto image = platform::Image::named(active ? QStringLiteral("favoritesActive") : QStringLiteral("favoritesInactive"));
  if (image) image = image->withRenderingMode(platform::Image::RenderingMode::alwaysTemplate);
  favoriteButton->setImage(image);
  // The accessible name says what a tap would do: remove when the star is active, add otherwise.
  favoriteButton->setAccessibleName(platform::localized(active ? "removeFavoriteAction" : "addFavoriteAction"));
}

const TelefonCell::ShownNumber& TelefonCell::shownNumber(const std::string& number, const std::string& country) {
  // Parsing and formatting a number takes the phone-number library's patterns: a row coming on
  // screen looks its number up here instead. Rows are built on the main thread only.
  constexpr std::size_t kMostNumbers = 20000;
  // One cache is shared by every cell. It is cleared whole once it holds kMostNumbers entries,
  // before the next new entry goes in, so a returned reference must be used before a different
  // number is looked up.
  static std::unordered_map<std::string, ShownNumber> shown;
  static tolvane::platform::PhoneNumbers phoneNumberLibrary;
  const std::string region = tolvane::platform::PhoneNumbers::currentRegion();
  // The separator character keeps the parts apart. Joined directly, country "1" with number "23"
  // and country "12" with number "3" would both end in "123"; here they give different keys.
  const std::string key = region + '\x1f' + country + '\x1f' + number;
  if (auto it = shown.find(key); it != shown.end()) return it->second;
  if (shown.size() >= kMostNumbers) shown.clear();
  ShownNumber entry;
  // A number that does not parse is cached too, with parsed false, so it is not parsed again.
  if (auto parsed = phoneNumberLibrary.parseRecordNumber(number, country, region)) {
    entry.parsed = true;
    entry.region = QString::fromStdString(phoneNumberLibrary.regionCode(*parsed));
    entry.formatted = QString::fromStdString(phoneNumberLibrary.formatInternational(*parsed));
  }
  // emplace cannot find the key here, because find missed it just above, so the reference returned
  // is to the new entry.
  return shown.emplace(key, std::move(entry)).first->second;
}

void TelefonCell::configure(const TelefonDataPtr& telefonData,
                            const std::weak_ptr<MainNumbersViewProtocol>& delegateRef, bool isFavorite) {
  // The fields are stored first, even for null data. With null data nothing else changes, and
  // starTapped then ignores taps.
  data = telefonData;
  delegate = delegateRef;
  isAddedToFavorite = isFavorite;
  if (!data) return;

  const auto messages = data->smsList();
  const QString last = lastMessageText(messages);
  lastMessageLabel->setText(last);
  lastMessageCaptionLabel->setText(platform::localized(last.isEmpty() ? "emptyEmailMessage" : "lastMessage"));
  // The chip shows the code that MessageCodes::newest finds in the list, or nothing.
  const auto code = MessageCodes::newest(messages);
  codeChip->setCode(code ? QString::fromStdString(*code) : QString());

  setStar(false);
  if (const ShownNumber& shown = shownNumber(data->number, data->country); shown.parsed) {
    // A parsed region is used unless it is empty or "ZZ"; in those cases the flag comes from the
    // calling-code table, matched on the raw number.
    if (!shown.region.isEmpty() && shown.region != QLatin1String("ZZ")) {
      countryImageView->setImage(platform::Image::named(shown.region));
    } else {
      countryImageView->setFlag(data->number);
    }
    // Only a parsed number is shown in international form; otherwise the number label is not set
    // here.
    telefonNumberLabel->setText(shown.formatted);
  }
  countryImageView->setAccessibleName(countryName(*data));
  setStar(isAddedToFavorite);
}

// Uses the same fallback as configure: the region of the parsed number, or else the table lookup
// on the raw number.
QString TelefonCell::countryName(const tolvane::TelefonData& telefon) {
  const ShownNumber& shown = shownNumber(telefon.number, telefon.country);
  std::string region = shown.region.toStdString();
  if (region.empty() || region == "ZZ") region = FlagImageView::flagRegion(telefon.number);
  return QString::fromStdString(tolvane::platform::regionDisplayName(region));
}

// Only the first message in the list counts. Sender and text give "sender: text", and text alone
// gives the text. A message without text, or an empty list, gives an empty string even when a
// sender is known. Character entities are resolved last, after the parts are joined.
QString TelefonCell::lastMessageText(const std::vector<tolvane::SmsData>& messages) {
  const tolvane::SmsData first = messages.empty() ? tolvane::SmsData{} : messages.front();
  QString last;
  if (!first.sender.empty() && !first.text.empty()) {
    last = QString::fromStdString(first.sender + ": " + first.text);
  } else if (!first.text.empty()) {
    last = QString::fromStdString(first.text);
  }
  return platform::resolveCharacterEntities(last);
}

// The parts are joined with ", ": the number (formatted when it parsed, raw otherwise), the
// country name when it is non-empty, the last message or the empty caption, the spoken code when
// there is one, and the favourite mark.
QString TelefonCell::accessibleText(const tolvane::TelefonData& telefon, bool isFavorite) {
  QStringList parts;
  const ShownNumber& shown = shownNumber(telefon.number, telefon.country);
  parts << (shown.parsed ? shown.formatted : QString::fromStdString(telefon.number));
  const QString country = countryName(telefon);
  if (!country.isEmpty()) parts << country;
  const auto messages = telefon.smsList();
  const QString last = lastMessageText(messages);
  parts << (last.isEmpty() ? platform::localized("emptyEmailMessage")
                           : platform::localized("lastMessage") + QStringLiteral(": ") + last);
  if (const QString code = spokenCode(MessageCodes::newest(messages)); !code.isEmpty()) parts << code;
  if (isFavorite) parts << platform::localized("favouriteMark");
  return parts.join(QStringLiteral(", "));
}

// The star turns active at once, before the screen is told. The cell passes itself to the screen
// along with its data.
void TelefonCell::starTapped() {
  auto screen = delegate.lock();
  if (!screen || !data) return;
  setStar(true);
  screen->favoritePressed(data, this);
}

// Only colours change here; the corner radii and the texts set in the constructor stay as they
// are.
void TelefonCell::apply(const Theme& theme) {
  coverView->setLayerBackgroundColor(theme.cellBackgroundColor);
  lineView->setLayerBackgroundColor(theme.mainNumberCaption);
  platform::setTextColor(telefonCaptionLabel, theme.fontColor);
  platform::setTextColor(telefonNumberLabel, theme.fontColor);
  platform::setTextColor(lastMessageCaptionLabel, theme.fontColor);
  platform::setTextColor(lastMessageLabel, theme.fontLightColor);
  platform::setTextColor(matchLabel, theme.fontColor);
}

}  // namespace nimbrel
