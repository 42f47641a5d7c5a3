<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name></name>
    <message id="sms_caption">
        <source>Numbers</source>
        <translation>Nummern</translation>
    </message>
    <message id="email_caption">
        <source>Mail</source>
        <translation>E-Mail</translation>
    </message>
    <message id="settings_caption">
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message id="copy_action">
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message id="placeholder_screen">
        <source>This screen is on its way.</source>
        <translation>Dieser Bildschirm kommt bald.</translation>
    </message>
    <message id="mainNumbersCaption">
        <source>Free numbers</source>
        <translation>Freie Nummern</translation>
    </message>
    <message id="selectCountriesTitle">
        <source>Country:</source>
        <translation>Land:</translation>
    </message>
    <message id="selectCountriesButton">
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message id="phone_number_attention">
        <source>These numbers are public: anyone can read the messages they receive. Do not use them for anything private.</source>
        <translation>Diese Nummern sind öffentlich: Jeder kann die empfangenen Nachrichten lesen. Nutzen Sie sie nicht für Privates.</translation>
    </message>
    <message id="ok_button">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="phoneNumber">
        <source>Phone number</source>
        <translation>Telefonnummer</translation>
    </message>
    <message id="lastMessage">
        <source>Last message</source>
        <translation>Letzte Nachricht</translation>
    </message>
    <message id="emptyEmailMessage">
        <source>No messages yet</source>
        <translation>Noch keine Nachrichten</translation>
    </message>
    <message id="emptyMessageCaption">
        <source>No messages yet.
Pull down to check again.</source>
        <translation>Noch keine Nachrichten.
Zum Aktualisieren nach unten ziehen.</translation>
    </message>
    <message id="phoneNumberCopied">
        <source>Number copied</source>
        <translation>Nummer kopiert</translation>
    </message>
    <message id="emailCopied">
        <source>Address copied</source>
        <translation>Adresse kopiert</translation>
    </message>
    <message id="emailCaption">
        <source>Address</source>
        <translation>Adresse</translation>
    </message>
    <message id="main_email_caption">
        <source>Temporary mailboxes</source>
        <translation>Temporäre Postfächer</translation>
    </message>
    <message id="emptyEmailMessageCaption">
        <source>No mail yet.
Pull down to check again.</source>
        <translation>Noch keine E-Mails.
Zum Aktualisieren nach unten ziehen.</translation>
    </message>
    <message id="lastEmailMessage">
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message id="dark_theme_caption">
        <source>Dark theme</source>
        <translation>Dunkles Design</translation>
    </message>
    <message id="rate_app_caption">
        <source>Rate the app</source>
        <translation>App bewerten</translation>
    </message>
    <message id="numbersUnavailable">
        <source>No numbers could be loaded.</source>
        <translation>Es konnten keine Nummern geladen werden.</translation>
    </message>
    <message id="mailboxesUnavailable">
        <source>No mailboxes could be loaded.</source>
        <translation>Es konnten keine Postfächer geladen werden.</translation>
    </message>
    <message id="addFavoriteAction">
        <source>Add to favourites</source>
        <translation>Zu den Favoriten hinzufügen</translation>
    </message>
    <message id="removeFavoriteAction">
        <source>Remove from favourites</source>
        <translation>Aus den Favoriten entfernen</translation>
    </message>
    <message id="copyAddressAction">
        <source>Copy the address</source>
        <translation>Adresse kopieren</translation>
    </message>
    <message id="copyNumberAction">
        <source>Copy the number</source>
        <translation>Nummer kopieren</translation>
    </message>
    <message id="pullToRetry">
        <source>Pull down to try again.</source>
        <translation>Zum erneuten Versuch nach unten ziehen.</translation>
    </message>
    <message id="failureUnreachable">
        <source>The server could not be reached.</source>
        <translation>Der Server war nicht erreichbar.</translation>
    </message>
    <message id="failureStatus">
        <source>The server answered with HTTP status %1.</source>
        <translation>Der Server antwortete mit HTTP-Status %1.</translation>
    </message>
    <message id="failureUnreadable">
        <source>The answer could not be read.</source>
        <translation>Die Antwort konnte nicht gelesen werden.</translation>
    </message>
    <message id="tabBarName">
        <source>Tabs</source>
        <translation>Reiter</translation>
    </message>
    <message id="refreshAction">
        <source>Refresh</source>
        <translation>Aktualisieren</translation>
    </message>
    <message id="ratingName">
        <source>Rating</source>
        <translation>Bewertung</translation>
    </message>
    <message id="messageBodyName">
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message id="ratingValue">
        <source>%1 of %2 stars</source>
        <translation>%1 von %2 Sternen</translation>
    </message>
    <message id="backAction">
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message id="failureTimeout">
        <source>The server did not answer in time.</source>
        <translation>Der Server hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message id="failureStorage">
        <source>What is saved on this device could not be read.</source>
        <translation>Die auf diesem Gerät gespeicherten Daten konnten nicht gelesen werden.</translation>
    </message>
    <message id="messagesPartlyUnavailable">
        <source>Some messages could not be loaded.</source>
        <translation>Einige Nachrichten konnten nicht geladen werden.</translation>
    </message>
    <message id="codeCopied">
        <source>Code copied</source>
        <translation>Code kopiert</translation>
    </message>
    <message id="copy_code_hint">
        <source>Click to copy the code</source>
        <translation>Klicken, um den Code zu kopieren</translation>
    </message>
    <message id="new_message_mark">
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message id="live_refresh_caption">
        <source>Refresh open lists</source>
        <translation>Offene Listen aktualisieren</translation>
    </message>
    <message id="live_refresh_off">
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message id="live_refresh_every">
        <source>Every %1 s</source>
        <translation>Alle %1 s</translation>
    </message>
    <message id="sources_caption">
        <source>Sources</source>
        <translation>Quellen</translation>
    </message>
    <message id="source_status_ok">
        <source>Working, last answered %1</source>
        <translation>Funktioniert, zuletzt geantwortet %1</translation>
    </message>
    <message id="source_status_never">
        <source>Not asked yet</source>
        <translation>Noch nicht abgefragt</translation>
    </message>
    <message id="source_status_down">
        <source>Not working since %1: %2</source>
        <translation>Funktioniert nicht seit %1: %2</translation>
    </message>
    <message id="source_error_transport">
        <source>no connection</source>
        <translation>keine Verbindung</translation>
    </message>
    <message id="source_error_timeout">
        <source>no answer in time</source>
        <translation>keine Antwort in der Zeit</translation>
    </message>
    <message id="source_error_status">
        <source>the site answered with an error</source>
        <translation>die Seite antwortete mit einem Fehler</translation>
    </message>
    <message id="source_error_undecodable">
        <source>the page could not be read</source>
        <translation>die Seite war nicht lesbar</translation>
    </message>
    <message id="source_error_empty">
        <source>the page lists no numbers</source>
        <translation>die Seite führt keine Nummern</translation>
    </message>
    <message id="code_notification_title">
        <source>Code %1</source>
        <translation>Code %1</translation>
    </message>
    <message id="code_notification_body">
        <source>From %1 to %2</source>
        <translation>Von %1 an %2</translation>
    </message>
    <message id="failureTooLarge">
        <source>The answer was too large.</source>
        <translation>Die Antwort war zu groß.</translation>
    </message>
    <message id="failureWait">
        <source>The service asks to wait %1 s.</source>
        <translation>Der Dienst bittet, %1 s zu warten.</translation>
    </message>
    <message id="failureBusy">
        <source>The service asks to wait a while.</source>
        <translation>Der Dienst bittet, eine Weile zu warten.</translation>
    </message>
    <message id="source_error_too_large">
        <source>the answer was too large</source>
        <translation>die Antwort war zu groß</translation>
    </message>
    <message id="source_error_busy">
        <source>the site asks to wait</source>
        <translation>die Seite bittet zu warten</translation>
    </message>
    <message id="source_status_loading">
        <source>Being asked now</source>
        <translation>Wird gerade abgefragt</translation>
    </message>
    <message id="copyCodeAction">
        <source>Copy the code</source>
        <translation>Code kopieren</translation>
    </message>
    <message id="favouriteMark">
        <source>Favourite</source>
        <translation>Favorit</translation>
    </message>
    <message id="closeAction">
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message id="code_notification_copy">
        <source>Copy code</source>
        <translation>Code kopieren</translation>
    </message>
    <message id="code_notification_copied_title">
        <source>Code %1 copied</source>
        <translation>Code %1 kopiert</translation>
    </message>
    <message id="copy_new_codes_caption">
        <source>Copy new codes automatically</source>
        <translation>Neue Codes automatisch kopieren</translation>
    </message>
    <message id="age_just_now">
        <source>just now</source>
        <translation>gerade eben</translation>
    </message>
    <message id="age_minutes">
        <source>%1 min ago</source>
        <translation>vor %1 Min.</translation>
    </message>
    <message id="age_hours">
        <source>%1 h ago</source>
        <translation>vor %1 Std.</translation>
    </message>
    <message id="age_days">
        <source>%1 d ago</source>
        <translation>vor %1 Tg.</translation>
    </message>
    <message id="search_match">
        <source>%1 · %2</source>
        <translation>%1 · %2</translation>
    </message>
    <message id="search_numbers_placeholder">
        <source>Find a service, sender, text or number</source>
        <translation>Dienst, Absender, Text oder Nummer suchen</translation>
    </message>
    <message id="search_numbers_name">
        <source>Search the numbers</source>
        <translation>Nummern durchsuchen</translation>
    </message>
    <message id="search_no_match">
        <source>No number received a matching message</source>
        <translation>Keine Nummer hat eine passende Nachricht erhalten</translation>
    </message>
    <message id="search_history_unreadable">
        <source>The history could not be read: only the messages loaded now were searched</source>
        <translation>Der Verlauf konnte nicht gelesen werden: nur die jetzt geladenen Nachrichten wurden durchsucht</translation>
    </message>
    <message id="history_caption">
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message id="history_enabled_caption">
        <source>Keep the messages loaded in a history</source>
        <translation>Geladene Nachrichten im Verlauf behalten</translation>
    </message>
    <message id="history_days_caption">
        <source>Keep messages for</source>
        <translation>Nachrichten behalten für</translation>
    </message>
    <message id="history_days_value">
        <source>%1 days</source>
        <translation>%1 Tage</translation>
    </message>
    <message id="history_messages_caption">
        <source>Keep at most</source>
        <translation>Höchstens behalten</translation>
    </message>
    <message id="history_messages_value">
        <source>%1 messages</source>
        <translation>%1 Nachrichten</translation>
    </message>
    <message id="history_clear">
        <source>Clear history</source>
        <translation>Verlauf löschen</translation>
    </message>
    <message id="history_clear_title">
        <source>Clear history?</source>
        <translation>Verlauf löschen?</translation>
    </message>
    <message id="history_clear_message">
        <source>Every message kept in the history is removed. What the lists show now stays.</source>
        <translation>Alle Nachrichten im Verlauf werden entfernt. Was die Listen jetzt zeigen, bleibt.</translation>
    </message>
    <message id="cancel_action">
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message id="history_cleared">
        <source>History cleared</source>
        <translation>Verlauf gelöscht</translation>
    </message>
    <message id="history_clear_failed">
        <source>The history could not be cleared</source>
        <translation>Der Verlauf konnte nicht gelöscht werden</translation>
    </message>
    <message id="history_one_day">
        <source>1 day</source>
        <translation>1 Tag</translation>
    </message>
</context>
</TS>
