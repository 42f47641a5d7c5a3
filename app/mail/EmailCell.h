#pragma once

#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "mail/EmailsData.h"
#include "platform/Button.h"
#include "platform/LayerView.h"
#include "platform/LayoutFile.h"
#include "platform/StyledTextDocument.h"
#include "platform/TableView.h"
#include "shell/TapAndCopyLabel.h"
#include "shell/Theme.h"

namespace nimbrel {

class MainEmailsViewProtocol;

// One mailbox of the mailboxes list: its address (long press copies it), the number of its
// messages and a preview of the first one.
class EmailCell : public platform::TableViewCell, public platform::AwakeFromLayout, public Themeable {
  Q_OBJECT

 public:
  explicit EmailCell(QWidget* parent = nullptr);

  // Outlets.
  platform::LayerView* coverView = nullptr;
  QLabel* emailCaptionLabel = nullptr;
  TapAndCopyLabel* emailLabel = nullptr;
  QLabel* lastMessageCaptionLabel = nullptr;
  platform::StyledTextLabel* lastMessageLabel = nullptr;
  platform::LayerView* lineView = nullptr;
  platform::Button* favoriteButton = nullptr;

  std::weak_ptr<MainEmailsViewProtocol> delegate;
  std::optional<tolvane::EmailsData> data;
  bool isAddedToFavorite = false;

  void configure(const std::string& address, const std::vector<tolvane::EmailsData::EmailData>& emails,
                 std::weak_ptr<MainEmailsViewProtocol> delegate, bool isAddedToFavorite);

  void awakeFromLayout() override;
  void apply(const Theme& theme) override;

  // The favourite button's action: favourites of mailboxes do not exist yet.
  void addToFavoritePressed() {}
};

}  // namespace nimbrel
