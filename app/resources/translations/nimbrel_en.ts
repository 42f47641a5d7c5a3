<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name></name>
    <message id="sms_caption">
        <source>Numbers</source>
        <translation>Numbers</translation>
    </message>
    <message id="email_caption">
        <source>Mail</source>
        <translation>Mail</translation>
    </message>
    <message id="settings_caption">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="copy_action">
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message id="placeholder_screen">
        <source>This screen is on its way.</source>
        <translation>This screen is on its way.</translation>
    </message>
    <message id="mainNumbersCaption">
        <source>Free numbers</source>
        <translation>Free numbers</translation>
    </message>
    <message id="selectCountriesTitle">
        <source>Country:</source>
        <translation>Country:</translation>
    </message>
    <message id="selectCountriesButton">
        <source>All</source>
        <translation>All</translation>
    </message>
    <message id="phone_number_attention">
        <source>These numbers are public: anyone can read the messages they receive. Do not use them for anything private.</source>
        <translation>These numbers are public: anyone can read the messages they receive. Do not use them for anything private.</translation>
    </message>
    <message id="ok_button">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="phoneNumber">
        <source>Phone number</source>
        <translation>Phone number</translation>
    </message>
    <message id="lastMessage">
        <source>Last message</source>
        <translation>Last message</translation>
    </message>
    <message id="emptyEmailMessage">
        <source>No messages yet</source>
        <translation>No messages yet</translation>
    </message>
    <message id="emptyMessageCaption">
        <source>No messages yet.
Pull down to check again.</source>
        <translation>No messages yet.
Pull down to check again.</translation>
    </message>
    <message id="phoneNumberCopied">
        <source>Number copied</source>
        <translation>Number copied</translation>
    </message>
    <message id="emailCopied">
        <source>Address copied</source>
        <translation>Address copied</translation>
    </message>
    <message id="emailCaption">
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message id="main_email_caption">
        <source>Temporary mailboxes</source>
        <translation>Temporary mailboxes</translation>
    </message>
    <message id="emptyEmailMessageCaption">
        <source>No mail yet.
Pull down to check again.</source>
        <translation>No mail yet.
Pull down to check again.</translation>
    </message>
    <message id="lastEmailMessage">
        <source>From</source>
        <translation>From</translation>
    </message>
    <message id="dark_theme_caption">
        <source>Dark theme</source>
        <translation>Dark theme</translation>
    </message>
    <message id="rate_app_caption">
        <source>Rate the app</source>
        <translation>Rate the app</translation>
    </message>
    <message id="numbersUnavailable">
        <source>No numbers could be loaded.</source>
        <translation>No numbers could be loaded.</translation>
    </message>
    <message id="mailboxesUnavailable">
        <source>No mailboxes could be loaded.</source>
        <translation>No mailboxes could be loaded.</translation>
    </message>
    <message id="addFavoriteAction">
        <source>Add to favourites</source>
        <translation>Add to favourites</translation>
    </message>
    <message id="removeFavoriteAction">
        <source>Remove from favourites</source>
        <translation>Remove from favourites</translation>
    </message>
    <message id="copyAddressAction">
        <source>Copy the address</source>
        <translation>Copy the address</translation>
    </message>
    <message id="copyNumberAction">
        <source>Copy the number</source>
        <translation>Copy the number</translation>
    </message>
    <message id="pullToRetry">
        <source>Pull down to try again.</source>
        <translation>Pull down to try again.</translation>
    </message>
    <message id="failureUnreachable">
        <source>The server could not be reached.</source>
        <translation>The server could not be reached.</translation>
    </message>
    <message id="failureStatus">
        <source>The server answered with HTTP status %1.</source>
        <translation>The server answered with HTTP status %1.</translation>
    </message>
    <message id="failureUnreadable">
        <source>The answer could not be read.</source>
        <translation>The answer could not be read.</translation>
    </message>
    <message id="tabBarName">
        <source>Tabs</source>
        <translation>Tabs</translation>
    </message>
    <message id="refreshAction">
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message id="ratingName">
        <source>Rating</source>
        <translation>Rating</translation>
    </message>
    <message id="messageBodyName">
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message id="ratingValue">
        <source>%1 of %2 stars</source>
        <translation>%1 of %2 stars</translation>
    </message>
    <message id="backAction">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="failureTimeout">
        <source>The server did not answer in time.</source>
        <translation>The server did not answer in time.</translation>
    </message>
    <message id="failureStorage">
        <source>What is saved on this device could not be read.</source>
        <translation>What is saved on this device could not be read.</translation>
    </message>
    <message id="messagesPartlyUnavailable">
        <source>Some messages could not be loaded.</source>
        <translation>Some messages could not be loaded.</translation>
    </message>
    <message id="codeCopied">
        <source>Code copied</source>
        <translation>Code copied</translation>
    </message>
    <message id="copy_code_hint">
        <source>Click to copy the code</source>
        <translation>Click to copy the code</translation>
    </message>
    <message id="new_message_mark">
        <source>New</source>
        <translation>New</translation>
    </message>
    <message id="live_refresh_caption">
        <source>Refresh open lists</source>
        <translation>Refresh open lists</translation>
    </message>
    <message id="live_refresh_off">
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message id="live_refresh_every">
        <source>Every %1 s</source>
        <translation>Every %1 s</translation>
    </message>
    <message id="sources_caption">
        <source>Sources</source>
        <translation>Sources</translation>
    </message>
    <message id="source_status_ok">
        <source>Working, last answered %1</source>
        <translation>Working, last answered %1</translation>
    </message>
    <message id="source_status_never">
        <source>Not asked yet</source>
        <translation>Not asked yet</translation>
    </message>
    <message id="source_status_down">
        <source>Not working since %1: %2</source>
        <translation>Not working since %1: %2</translation>
    </message>
    <message id="source_error_transport">
        <source>no connection</source>
        <translation>no connection</translation>
    </message>
    <message id="source_error_timeout">
        <source>no answer in time</source>
        <translation>no answer in time</translation>
    </message>
    <message id="source_error_status">
        <source>the site answered with an error</source>
        <translation>the site answered with an error</translation>
    </message>
    <message id="source_error_undecodable">
        <source>the page could not be read</source>
        <translation>the page could not be read</translation>
    </message>
    <message id="source_error_empty">
        <source>the page lists no numbers</source>
        <translation>the page lists no numbers</translation>
    </message>
    <message id="code_notification_title">
        <source>Code %1</source>
        <translation>Code %1</translation>
    </message>
    <message id="code_notification_body">
        <source>From %1 to %2</source>
        <translation>From %1 to %2</translation>
    </message>
    <message id="failureTooLarge">
        <source>The answer was too large.</source>
        <translation>The answer was too large.</translation>
    </message>
    <message id="failureWait">
        <source>The service asks to wait %1 s.</source>
        <translation>The service asks to wait %1 s.</translation>
    </message>
    <message id="failureBusy">
        <source>The service asks to wait a while.</source>
        <translation>The service asks to wait a while.</translation>
    </message>
    <message id="source_error_too_large">
        <source>the answer was too large</source>
        <translation>the answer was too large</translation>
    </message>
    <message id="source_error_busy">
        <source>the site asks to wait</source>
        <translation>the site asks to wait</translation>
    </message>
    <message id="source_status_loading">
        <source>Being asked now</source>
        <translation>Being asked now</translation>
    </message>
    <message id="copyCodeAction">
        <source>Copy the code</source>
        <translation>Copy the code</translation>
    </message>
    <message id="favouriteMark">
        <source>Favourite</source>
        <translation>Favourite</translation>
    </message>
    <message id="closeAction">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="code_notification_copy">
        <source>Copy code</source>
        <translation>Copy code</translation>
    </message>
    <message id="code_notification_copied_title">
        <source>Code %1 copied</source>
        <translation>Code %1 copied</translation>
    </message>
    <message id="copy_new_codes_caption">
        <source>Copy new codes automatically</source>
        <translation>Copy new codes automatically</translation>
    </message>
    <message id="age_just_now">
        <source>just now</source>
        <translation>just now</translation>
    </message>
    <message id="age_minutes">
        <source>%1 min ago</source>
        <translation>%1 min ago</translation>
    </message>
    <message id="age_hours">
        <source>%1 h ago</source>
        <translation>%1 h ago</translation>
    </message>
    <message id="age_days">
        <source>%1 d ago</source>
        <translation>%1 d ago</translation>
    </message>
    <message id="search_match">
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message id="search_numbers_placeholder">
        <source>Find a service, sender, text or number</source>
        <translation>Find a service, sender, text or number</translation>
    </message>
    <message id="search_numbers_name">
        <source>Search the numbers</source>
        <translation>Search the numbers</translation>
    </message>
    <message id="search_no_match">
        <source>No number received a matching message</source>
        <translation>No number received a matching message</translation>
    </message>
    <message id="search_history_unreadable">
        <source>The history could not be read: only the messages loaded now were searched</source>
        <translation>The history could not be read: only the messages loaded now were searched</translation>
    </message>
    <message id="history_caption">
        <source>History</source>
        <translation>History</translation>
    </message>
    <message id="history_enabled_caption">
        <source>Keep the messages loaded in a history</source>
        <translation>Keep the messages loaded in a history</translation>
    </message>
    <message id="history_days_caption">
        <source>Keep messages for</source>
        <translation>Keep messages for</translation>
    </message>
    <message id="history_days_value">
        <source>%1 days</source>
        <translation>%1 days</translation>
    </message>
    <message id="history_messages_caption">
        <source>Keep at most</source>
        <translation>Keep at most</translation>
    </message>
    <message id="history_messages_value">
        <source>%1 messages</source>
        <translation>%1 messages</translation>
    </message>
    <message id="history_clear">
        <source>Clear history</source>
        <translation>Clear history</translation>
    </message>
    <message id="history_clear_title">
        <source>Clear history?</source>
        <translation>Clear history?</translation>
    </message>
    <message id="history_clear_message">
        <source>Every message kept in the history is removed. What the lists show now stays.</source>
        <translation>Every message kept in the history is removed. What the lists show now stays.</translation>
    </message>
    <message id="cancel_action">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="history_cleared">
        <source>History cleared</source>
        <translation>History cleared</translation>
    </message>
    <message id="history_clear_failed">
        <source>The history could not be cleared</source>
        <translation>The history could not be cleared</translation>
    </message>
    <message id="history_one_day">
        <source>1 day</source>
        <translation>1 day</translation>
    </message>
</context>
</TS>
