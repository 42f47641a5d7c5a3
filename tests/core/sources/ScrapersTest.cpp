// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The page scrapers: marker search, block pairing, cleaning, and each source's reading rules.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>

#include "core/codes/CodeCases.h"
#include "tolvane/Configuration.h"
#include "tolvane/NetworkManager/JsonCoding.h"
#include "tolvane/codes/VerificationCode.h"
#include "tolvane/platform/PhoneNumbers.h"
#include "tolvane/sources/OnlineSimParcer.h"
#include "sources/PageCutting.h"
#include "sources/ReceiveSmsParcer.h"
#include "sources/RelativeAge.h"
#include "sources/Sim7Parcer.h"
#include "sources/SmsOnlineParcer.h"

namespace tolvane {
namespace {

// Runs a fresh parser on the page and keeps the list it reports. It expects the callback to run
// exactly once and before parce returns; otherwise an empty list would come back.
template <class P>
TelefonDataList numbersOf(const std::string& page) {
  TelefonDataList out;
  int calls = 0;
  P().parce(page, [&](TelefonDataList list) {
    out = std::move(list);
    ++calls;
  });
  EXPECT_EQ(calls, 1);
  return out;
}

// Does the same for the message side through smsParce, with the same once-and-before-return check.
template <class P>
std::vector<SmsData> messagesOf(const std::string& page) {
  std::vector<SmsData> out;
  int calls = 0;
  P().smsParce(page, [&](std::vector<SmsData> list) {
    out = std::move(list);
    ++calls;
  });
  EXPECT_EQ(calls, 1);
  return out;
}

// Matches do not overlap, so "aa" in "aaaa" gives 0 and 2, not 0, 1 and 2. An empty needle or an
// empty page gives no offsets. Each block runs from its own offset to the next offset, or to the
// end of the page for the last one.
TEST(PageCutting, OccurrencesDoNotOverlapAndBlocksRunToTheNextOrTheEnd) {
  EXPECT_EQ(occurrenceOffsets("aaaa", "aa"), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(occurrenceOffsets("xabxab", "ab"), (std::vector<std::size_t>{1, 4}));
  EXPECT_TRUE(occurrenceOffsets("abc", "").empty());
  EXPECT_TRUE(occurrenceOffsets("", "a").empty());
  const std::string page = "<r>one<r>two";
  const auto offsets = occurrenceOffsets(page, "<r>");
  EXPECT_EQ(blockAt(page, offsets, 0), "<r>one");
  EXPECT_EQ(blockAt(page, offsets, 1), "<r>two");
}

// cleanSender drops tags and all whitespace. cleanText drops tags, newlines and the "&lt;#&gt;"
// marker. Two spaces in a row vanish and three become one: "a  b" gives "ab" but "a   b" gives "a
// b". Other entities, a bare "<>" and an unclosed tag stay as written, while a tag that spans a
// line break is still removed.
TEST(PageCutting, CleaningRules) {
  struct Case {
    const char* input;
    const char* sender;
    const char* text;
  };
  const Case cases[] = {
      {"Two Words", "TwoWords", "Two Words"},
      {"a  b", "ab", "ab"},
      {"a   b", "ab", "a b"},
      {"\n\nX\nY\n", "XY", "XY"},
      {"&lt;#&gt; 1234 code", "1234code", " 1234 code"},
      {"Code <b>5678</b>", "Code5678", "Code 5678"},
      {"a &amp; b", "a&amp;b", "a &amp; b"},
      {"1 <> 2 < 3", "1<>2<3", "1 <> 2 < 3"},
      {"<span\nclass=x>Bank</span>", "Bank", "Bank"},
      {"open <b unclosed", "open<bunclosed", "open <b unclosed"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_text::cleanSender(c.input), c.sender) << c.input;
    EXPECT_EQ(page_text::cleanText(c.input), c.text) << c.input;
  }
}

// Builds a row as the receiveSms page marks it up: a hidden "From" label before the sender, then
// the text in a content cell. The trailing newline falls inside the block of this row.
std::string receiveRow(const std::string& sender, const std::string& text) {
  return "<ul class=\"body_sms_row \" role=\"list\"><li><em class=\"hidden_desktop abc\">From</em>" + sender +
         "</li><li role=\"listitem\" class=\"content_sms\"><span>" + text + "</span></li></ul>\n";
}

// The numbers come from a fixed table, so an empty page and an unrelated page give the same 24
// records.
TEST(ReceiveSmsParcer, NumbersAreTheFixedListWhateverThePage) {
  const auto numbers = numbersOf<ReceiveSmsParcer>("");
  ASSERT_EQ(numbers.size(), 24u);
  const auto again = numbersOf<ReceiveSmsParcer>("<html>anything</html>");
  const int lengths[] = {11, 11, 13, 13, 11, 11, 11, 11, 12, 12, 12, 11,
                         11, 12, 12, 13, 13, 11, 12, 12, 12, 11, 11, 11};
  const char* codes[] = {"7",  "7",   "49",  "49", "1",  "1", "1",   "1",  "44", "44", "44", "48",
                         "48", "380", "380", "43", "43", "1", "972", "91", "91", "31", "31", "33"};
  platform::PhoneNumbers phones;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto& n = *numbers[i];
    EXPECT_EQ(n.number, again[i]->number);
    // Each call makes new records, so the two results share no pointers.
    EXPECT_NE(numbers[i], again[i]);  // fresh records each call
    EXPECT_EQ(n.country, codes[i]);
    EXPECT_EQ(n.number.size(), static_cast<std::size_t>(lengths[i])) << n.number;
    EXPECT_EQ(n.number.rfind(n.country, 0), 0u);
    EXPECT_EQ(n.smsUrl, std::string(config::kReceiveSmsUrl) + "sms/" + n.number);
    EXPECT_EQ(n.serverType, ServerType::receiveSms);
    EXPECT_TRUE(n.smsList().empty());
    // Valid numbers whatever the device's region.
    const auto parsed = phones.parse("+" + n.number, "US");
    ASSERT_TRUE(parsed) << n.number;
    EXPECT_EQ(std::to_string(parsed->countryCode), n.country);
  }
}

// Rows are taken in pairs, and only the first row of each pair is read.
TEST(ReceiveSmsParcer, RowsAreReadInPairs) {
  struct Case {
    const char* name;
    std::string page;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  // A row with no content cell yields nothing but still uses up its pair, so B is skipped and C is
  // read. In the cleaning case "\n  Fen Pay \n" gives "FenPay", and the double space in "</b>  is"
  // disappears.
  const Case cases[] = {
      {"no rows", "<html></html>", {}},
      {"one row runs to the end", "<p>" + receiveRow("Bank", "Code 1"), {{"Bank", "Code 1"}}},
      {"four rows give the first and third",
       receiveRow("A", "1") + receiveRow("B", "2") + receiveRow("C", "3") + receiveRow("D", "4"),
       {{"A", "1"}, {"C", "3"}}},
      {"a read row without its text gives nothing and still skips the next",
       "<ul class=\"body_sms_row \"><em class=\"hidden_desktop abc\">From</em>X</li></ul>" + receiveRow("B", "2") +
           receiveRow("C", "3"),
       {{"C", "3"}}},
      {"cleaning", receiveRow("\n  Fen Pay \n", "&lt;#&gt; Your <b>code</b>  is 12"), {{"FenPay", " Your codeis 12"}}},
  };
  for (const auto& c : cases) {
    const auto messages = messagesOf<ReceiveSmsParcer>(c.page);
    ASSERT_EQ(messages.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < messages.size(); ++i) {
      EXPECT_EQ(messages[i].sender, c.expected[i].first) << c.name;
      EXPECT_EQ(messages[i].text, c.expected[i].second) << c.name;
    }
  }
}

std::string onlineItem(const std::string& title, const std::string& text) {
  return "<div class=\"list-item\"><h3 class=\"list-item-title\">" + title +
         "</h3><div class=\"list-item-content break-word\">" + text + "</div></div>";
}

// A link to the listing itself and a link ending in non-digits are skipped. A leading "+" is kept
// in the number, and the country is read from the digits: 447400123456 gives 44, and both 49
// numbers give 49. The last link has no closing quote and gives no record, so three of the six
// links are read.
TEST(SmsOnlineParcer, NavigationLinks) {
  const std::string listing = config::kSmsOnlineUrl;
  auto link = [&](const std::string& address) {
    return "<a class=\"numbersNavigation\" href=\"" + address + "\">x</a>";
  };
  const std::string page = link(listing) + link(listing + "447400123456") + link(listing + "not-a-number") +
                           link(listing + "+4915123456789") + link(listing + "4915771234567") +
                           "<a class=\"numbersNavigation\" href=\"" + listing + "79161234567";
  const auto numbers = numbersOf<SmsOnlineParcer>(page);
  ASSERT_EQ(numbers.size(), 3u);
  EXPECT_EQ(numbers[0]->number, "447400123456");
  EXPECT_EQ(numbers[0]->country, "44");
  EXPECT_EQ(numbers[0]->smsUrl, listing + "447400123456");
  EXPECT_EQ(numbers[0]->serverType, ServerType::smsOnline);
  EXPECT_EQ(numbers[1]->number, "+4915123456789");
  EXPECT_EQ(numbers[1]->country, "49");
  EXPECT_EQ(numbers[2]->country, "49");
}

TEST(SmsOnlineParcer, ItemsAreReadInPairs) {
  // Items are paired like receiveSms rows, so the first and third items are read. The sender loses
  // its space, and the double space in the text disappears: "three  words" gives "threewords".
  const auto three = messagesOf<SmsOnlineParcer>(onlineItem("First Bank", "one") + onlineItem("skipped", "two") +
                                                 onlineItem("Third", "three  words"));
  ASSERT_EQ(three.size(), 2u);
  EXPECT_EQ(three[0].sender, "FirstBank");
  EXPECT_EQ(three[1].text, "threewords");
  // The third item has no title and gives nothing, so only A is read.
  const auto missingTitle =
      messagesOf<SmsOnlineParcer>(onlineItem("A", "1") + onlineItem("B", "2") + "<div class=\"list-item\">no title");
  ASSERT_EQ(missingTitle.size(), 1u);
}

// The path is appended directly after "free-phone-number", so it must begin with "/".
std::string sim7Link(const std::string& path, const std::string& text) {
  return "<a class=\"npn nol\" href=\"" + std::string(config::kSim7SiteAddress) + "free-phone-number" + path + "\">" +
         text + "</a>";
}
std::string sim7Time(const std::string& text) { return "<span class=\"t-m-r\" data-time=\"1\">" + text + "</span>"; }

TEST(Sim7Parcer, LinksArePairedWithTimeIndicationsByOrder) {
  struct Case {
    const char* name;
    std::string page;
    std::vector<std::string> numbers;
  };
  // Links and time spans are paired in page order. "2 hours" and more are kept, while "1 hour" and
  // minutes are not. A link whose text holds a tag is left out of the pairing, so the +49 link
  // takes the "3 hours ago" beside the first link and is kept. A link with an invalid number still
  // uses up its time. A link with no time left, a truncated link and a link outside the
  // free-phone-number path give nothing.
  const Case cases[] = {
      {"only hours count",
       sim7Link("/1", "+447400123456") + sim7Time("2 hours ago") + sim7Link("/2", "+4915123456789") +
           sim7Time("1 hour ago") + sim7Link("/3", "+12015550123") + sim7Time("5 minutes ago"),
       {"+447400123456"}},
      {"a nested tag skips the link; the next is judged by the time it would have used",
       sim7Link("/1", "<span class=\"cc\">+447400123456</span>") + sim7Time("3 hours ago") +
           sim7Link("/2", "+4915123456789") + sim7Time("1 minute ago"),
       {"+4915123456789"}},
      {"an invalid number uses up its time",
       sim7Link("/1", "Coming soon") + sim7Time("4 hours ago") + sim7Link("/2", "+12015550123") +
           sim7Time("7 hours ago"),
       {"+12015550123"}},
      {"runs of spaces separate words", sim7Link("/1", "+12015550123") + sim7Time("  9   hours ago"), {"+12015550123"}},
      {"more links than times",
       sim7Link("/1", "+12015550123") + sim7Time("2 hours") + sim7Link("/2", "+447400123456"),
       {"+12015550123"}},
      {"link without end", sim7Time("2 hours") + sim7Link("/1", "+12015550123").substr(0, 40), {}},
      {"other links of the class", "<a class=\"npn nol\" href=\"/blog\">+12015550123</a>" + sim7Time("2 hours"), {}},
  };
  for (const auto& c : cases) {
    const auto numbers = numbersOf<Sim7Parcer>(c.page);
    ASSERT_EQ(numbers.size(), c.numbers.size()) << c.name;
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i]->number, c.numbers[i]) << c.name;
  }
  // The number is the link text as shown, while smsUrl is built from the link's path rather than
  // its text, and the country comes from the number.
  const auto one = numbersOf<Sim7Parcer>(sim7Link("/447400123456", "+44 7400 123456") + sim7Time("2 hours ago"));
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0]->country, "44");
  EXPECT_EQ(one[0]->smsUrl, std::string(config::kSim7SiteAddress) + "free-phone-number/447400123456");
  EXPECT_EQ(one[0]->serverType, ServerType::sim7);
}

std::string cells(int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += "<td>c" + std::to_string(i) + "</td>";
  return out;
}

TEST(Sim7Parcer, MessageCellsAreTakenTwoAtATime) {
  struct Case {
    const char* name;
    std::string page;
    std::size_t count;
    std::string lastSender;
    std::string lastText;
  };
  // Cells are paired as sender then text inside the first tbody only. Forty cells stop at sixteen
  // messages, the last being c31 and c32. An odd closed last cell becomes a sender with empty
  // text, but an unclosed second cell gives nothing. A page with no tbody, with its end before its
  // start, or with no cells gives no messages.
  const Case cases[] = {
      {"forty cells, sixteen messages", "<tbody>" + cells(40) + "</tbody>", 16, "c31", "c32"},
      {"odd last cell", "<tbody>" + cells(3) + "</tbody>", 2, "c3", ""},
      {"tags and marker", "<tbody><td><b>Bank</b></td><td>&lt;#&gt; code <i>12</i></td></tbody>", 1, "Bank",
       " code 12"},
      {"no table", cells(4), 0, "", ""},
      {"end before start", "</tbody><tbody>" + cells(2), 0, "", ""},
      {"no cells", "<tbody><tr></tr></tbody>", 0, "", ""},
      {"second cell unclosed", "<tbody><td>a</td><td>b</tbody>", 0, "", ""},
      {"only the first table", "<tbody>" + cells(2) + "</tbody><tbody>" + cells(2) + "</tbody>", 1, "c1", "c2"},
  };
  for (const auto& c : cases) {
    const auto messages = messagesOf<Sim7Parcer>(c.page);
    ASSERT_EQ(messages.size(), c.count) << c.name;
    if (c.count == 0) continue;
    EXPECT_EQ(messages.back().sender, c.lastSender) << c.name;
    EXPECT_EQ(messages.back().text, c.lastText) << c.name;
  }
}

// A message as a page writes it: markup characters escaped (the app-hash marker as "&lt;#&gt;"),
// apostrophes as a character reference, line breaks kept.
std::string asPageText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Puts a found code in quotes and shows a missing one as "none", so a failing comparison reads
// clearly.
std::string show(const std::optional<std::string>& code) { return code ? "\"" + *code + "\"" : "none"; }

// The code of each message as every source delivers it: the code found in the page's text, the
// same as in the message itself, whatever the cleaning of the record's text joins.
std::vector<std::pair<std::string, std::optional<std::string>>> codesThroughEverySource(std::string_view text) {
  const std::string page = asPageText(text);
  std::vector<std::pair<std::string, std::optional<std::string>>> out;
  // Each source must read exactly one message. Otherwise a failure is added and that source
  // contributes no pair, so the caller's loop never compares it.
  auto take = [&](const char* source, const std::vector<SmsData>& messages) {
    if (messages.size() != 1) {
      ADD_FAILURE() << source << " read " << messages.size() << " messages from " << page;
      return;
    }
    out.emplace_back(source, verificationCode(messages.front()));
  };
  // A second row or item follows so that the first block ends at the next marker, as on a real
  // page. The pairing skips that second one.
  take("receiveSms", messagesOf<ReceiveSmsParcer>(receiveRow("Quillo", page) + receiveRow("skipped", "x")));
  take("smsOnline", messagesOf<SmsOnlineParcer>(onlineItem("Quillo", page) + onlineItem("skipped", "x")));
  // sim7 reads two cells, sender then text, from its tbody, so no skipped row is needed.
  take("sim7", messagesOf<Sim7Parcer>("<tbody><td>Quillo</td><td>" + page + "</td></tbody>"));
  // nlohmann escapes the page text into a JSON string, so onlineSim receives the same escaped
  // markup as the other sources.
  const nlohmann::json answer = {{"response", 1},
                                 {"messages", {{"data", {{{"text", page}, {"in_number", "Quillo"}}}}}}};
  take("onlineSim", OnlineSimParcer::smsData(decodeJson<OnlineSimParcer::PhoneMessagesResponse>(answer.dump())));
  return out;
}

TEST(Scrapers, EveryClassOfMessageGivesItsCodeThroughEverySource) {
  for (const auto& codeClass : testing::kCodeClasses) {
    for (const auto& c : codeClass.cases) {
      // A case with a null code expects no code at all.
      const auto expected = c.code ? std::optional<std::string>(c.code) : std::nullopt;
      for (const auto& [source, code] : codesThroughEverySource(c.text)) {
        EXPECT_EQ(show(code), show(expected)) << codeClass.name << " via " << source << ": " << c.text;
      }
    }
  }
}

TEST(Scrapers, TheRecordKeepsItsCleanedTextAndCarriesThePageCode) {
  // The cleaned record text loses the tags and the line break, which joins "5913Valid". The code
  // is still "5913" because it is taken from the page text, not from the cleaned text.
  const auto messages = messagesOf<ReceiveSmsParcer>(receiveRow("Quillo", "Code: <b>5913</b>\nValid for 5 minutes."));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Code: 5913Valid for 5 minutes.");
  EXPECT_EQ(show(verificationCode(messages[0])), "\"5913\"");
  // A message that holds no code says so; a record made elsewhere is read from its text.
  const auto none =
      messagesOf<SmsOnlineParcer>(onlineItem("Shop", "Your order 55128\nhas shipped") + onlineItem("", ""));
  ASSERT_EQ(none.size(), 1u);
  // pageCode is an optional of an optional: the outer value is set because the page was read, and
  // the empty inner value records that the page held no code.
  ASSERT_TRUE(none[0].pageCode.has_value());
  EXPECT_FALSE(none[0].pageCode->has_value());
  // A record built without a page code falls back to reading its own text.
  EXPECT_EQ(show(verificationCode(SmsData{"Quillo", "Code: 5913"})), "\"5913\"");
}

TEST(PageCutting, ShownTextKeepsLinesAndDecodesReferences) {
  struct Case {
    const char* markup;
    const char* shown;
  };
  // Line breaks stay, <br> and <br/> become newlines, and a block tag gives a newline on each
  // side. The marker is dropped, "&amp;" becomes "&", and decimal, hex and named references are
  // decoded to UTF-8. References that do not read, such as an unknown name, an empty or bad
  // number, zero, or 1114112 (one past the last Unicode code point), stay literally.
  const Case cases[] = {
      {"Code: <b>5913</b>\nValid", "Code: 5913\nValid"},
      {"Code: 5913<br>Valid<br/>now", "Code: 5913\nValid\nnow"},
      {"<p>one</p><div>two</div>", "\none\n\ntwo\n"},
      {"&lt;#&gt; 418-227 &amp; more", " 418-227 & more"},
      {"771203&#39;tür &#x2019; &rsquo;", "771203'tür \xE2\x80\x99 \xE2\x80\x99"},
      {"&unknown; &#; &#xZZ; &#0; &#1114112; &", "&unknown; &#; &#xZZ; &#0; &#1114112; &"},
      {"open <b unclosed", "open <b unclosed"},
      {"1 <> 2", "1 <> 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(page_text::shownText(c.markup), c.shown) << c.markup;
  // Hostile markup ends, with a bounded text.
  for (const std::string piece : {"<", "&", "&#", "&#x1", "<br", "&lt;#&gt", "<p>", "&amp;"}) {
    std::string markup;
    while (markup.size() < 400000) markup += piece;
    EXPECT_LE(page_text::shownText(markup).size(), page_text::kShownTextBytes) << piece;
    EXPECT_FALSE(page_text::pageCode(markup).has_value()) << piece;
  }
  // Only a bounded prefix of the markup is read.
  EXPECT_EQ(page_text::shownText(std::string(3 * page_text::kShownTextBytes, 'a')).size(), page_text::kShownTextBytes);
}

TEST(RelativeAge, TheFormsPagesDateMessagesWith) {
  using std::chrono::seconds;
  constexpr seconds kMinute(60), kHour(3600), kDay(86400);
  // The first value of RelativeAge is the age and the second is the length of the unit it was
  // counted in: "1 week ago" gives 7 days and 7 days, and "just now" gives 0 with a minute. 999999
  // is the largest count accepted. Months, negative counts, trailing words and non-English forms
  // all give no age.
  const struct Case {
    const char* text;
    std::optional<RelativeAge> age;
  } cases[] = {
      // receiveSms
      {"7 minutes ago", RelativeAge{7 * kMinute, kMinute}},
      {"1 minute ago", RelativeAge{kMinute, kMinute}},
      {"0 minutes ago", RelativeAge{seconds(0), kMinute}},
      // smsOnline
      {"7 min ago", RelativeAge{7 * kMinute, kMinute}},
      {"  14 min ago\n", RelativeAge{14 * kMinute, kMinute}},
      {"5 mins ago", RelativeAge{5 * kMinute, kMinute}},
      // other units and spellings
      {"30 seconds ago", RelativeAge{seconds(30), seconds(1)}},
      {"45 sec ago", RelativeAge{seconds(45), seconds(1)}},
      {"2 hours ago", RelativeAge{2 * kHour, kHour}},
      {"an hour ago", RelativeAge{kHour, kHour}},
      {"A Minute Ago", RelativeAge{kMinute, kMinute}},
      {"2h ago", RelativeAge{2 * kHour, kHour}},
      {"5m ago", RelativeAge{5 * kMinute, kMinute}},
      {"3 days ago", RelativeAge{3 * kDay, kDay}},
      {"1 week ago", RelativeAge{7 * kDay, 7 * kDay}},
      {"yesterday", RelativeAge{kDay, kDay}},
      {"just now", RelativeAge{seconds(0), kMinute}},
      {"7\xC2\xA0minutes ago", RelativeAge{7 * kMinute, kMinute}},
      {"7&nbsp;min&nbsp;ago", RelativeAge{7 * kMinute, kMinute}},
      {"999999 minutes ago", RelativeAge{999999 * kMinute, kMinute}},
      // not an age, or not one that is known: no time rather than a wrong one
      {"", std::nullopt},
      {"ago", std::nullopt},
      {"7 minutes", std::nullopt},
      {"in 7 minutes", std::nullopt},
      {"7 fortnights ago", std::nullopt},
      {"2 months ago", std::nullopt},
      {"1000000 minutes ago", std::nullopt},
      {"-7 minutes ago", std::nullopt},
      {"7 minutes ago, then more", std::nullopt},
      {"vor 7 Minuten", std::nullopt},
      {"2024-05-17 10:00", std::nullopt},
      {"7 minutes ago 7 minutes ago 7 minutes ago 7 minutes ago 7 minutes ago", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto age = readRelativeAge(c.text);
    ASSERT_EQ(age.has_value(), c.age.has_value()) << c.text;
    if (age) {
      EXPECT_EQ(*age, *c.age) << c.text;
    }
  }
  // readMinutes accepts only bare digits, at most six of them; a trailing space, a sign, an empty
  // text and seven digits are all rejected.
  EXPECT_EQ(readMinutes("7"), (RelativeAge{7 * kMinute, kMinute}));
  for (const char* digits : {"", "x", "7 ", "-1", "1234567"}) EXPECT_FALSE(readMinutes(digits)) << digits;
  // A text of any length is read no further than an age can reach.
  EXPECT_FALSE(readRelativeAge(std::string(1 << 20, '7') + " minutes ago"));
}

// Each source dates its messages by the age its page gives beside them, counted back from when
// the page was read; a message whose age is missing or unreadable has no time.
TEST(Scrapers, MessagesAreDatedByTheAgeThePageGives) {
  // The time row has the same row class as a message row, so it becomes the skipped second row of
  // a pair and dates the message before it. D has no time row after it and stays undated. Likewise
  // "soon" does not read as an age.
  const auto timeRow = [](const std::string& age) {
    return "<ul class=\"body_sms_row \" role=\"list\"><li role=\"listitem\" class=\"time_sms\">" + age + "</li></ul>";
  };
  const auto timeItem = [](const std::string& age) {
    return "<div class=\"list-item\"><small class=\"list-item-time\">" + age + "</small></div>";
  };
  const auto row = [](const std::string& ago, const std::string& text) {
    return "<tr" + (ago.empty() ? std::string() : " data-ago=\"" + ago + "\"") + "><td>Quillo</td><td>" + text +
           "</td></tr>";
  };
  const struct Case {
    const char* source;
    std::function<std::vector<SmsData>()> read;
    std::vector<std::optional<int>> minutesAgo;  // per message; none: undated
  } cases[] = {
      {"receiveSms",
       [&] {
         return messagesOf<ReceiveSmsParcer>(receiveRow("A", "1") + timeRow("7 minutes ago") + receiveRow("B", "2") +
                                             timeRow("soon") + receiveRow("C", "3") + timeRow("1 minute ago") +
                                             receiveRow("D", "4"));
       },
       {7, std::nullopt, 1, std::nullopt}},
      {"smsOnline",
       [&] {
         // Tags inside an age are not removed, so "<b>3</b> min ago" leaves B undated.
         return messagesOf<SmsOnlineParcer>(onlineItem("A", "1") + timeItem("0 min ago") + onlineItem("B", "2") +
                                            timeItem("<b>3</b> min ago") + onlineItem("C", "3") +
                                            timeItem("42 min ago"));
       },
       {0, std::nullopt, 42}},
      {"sim7",
       [&] {
         // sim7 reads the data-ago attribute as minutes; a row without it, or with "x", is
         // undated.
         return messagesOf<Sim7Parcer>("<tbody>" + row("7", "1") + row("", "2") + row("x", "3") + row("14", "4") +
                                       "</tbody>");
       },
       {7, std::nullopt, std::nullopt, 14}},
  };
  for (const auto& c : cases) {
    // The parser reads the clock itself, so an expected time can only be bounded by the clock
    // readings taken before and after the call.
    const auto before = std::chrono::system_clock::now();
    const auto messages = c.read();
    const auto after = std::chrono::system_clock::now();
    ASSERT_EQ(messages.size(), c.minutesAgo.size()) << c.source;
    for (std::size_t i = 0; i < messages.size(); ++i) {
      const auto& expected = c.minutesAgo[i];
      ASSERT_EQ(messages[i].receivedAt.has_value(), expected.has_value()) << c.source << " message " << i;
      if (!expected) continue;
      const auto age = std::chrono::minutes(*expected);
      EXPECT_GE(*messages[i].receivedAt, before - age) << c.source << " message " << i;
      EXPECT_LE(*messages[i].receivedAt, after - age) << c.source << " message " << i;
      // All of these ages are counted in minutes, so each dated message's precision is one minute.
      EXPECT_EQ(messages[i].receivedWithin, std::chrono::minutes(1)) << c.source << " message " << i;
    }
  }
}

TEST(Scrapers, TheFixturePagesDateEveryMessage) {
  for (const auto& [file, read] :
       std::vector<std::pair<std::string, std::function<std::vector<SmsData>(const std::string&)>>>{
           {"receive_sms_parcer/messages.html",
            [](const std::string& page) { return messagesOf<ReceiveSmsParcer>(page); }},
           {"sms_online_parcer/messages.html",
            [](const std::string& page) { return messagesOf<SmsOnlineParcer>(page); }},
           {"sim7_parcer/messages.html", [](const std::string& page) { return messagesOf<Sim7Parcer>(page); }},
       }) {
    // The fixture pages are read from the fuzz corpus directory, as raw bytes.
    std::ifstream in(std::string(NIMBREL_FUZZ_CORPUS) + "/" + file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto now = std::chrono::system_clock::now();
    const auto messages = read(page);
    ASSERT_FALSE(messages.empty()) << file;
    // The fixtures date their messages 7, 14, 21... minutes ago.
    for (std::size_t i = 0; i < messages.size(); ++i) {
      ASSERT_TRUE(messages[i].receivedAt) << file << " message " << i;
      // Rounding to whole minutes absorbs the seconds that pass between reading the clock here and
      // inside the parser.
      const auto minutes = std::chrono::round<std::chrono::minutes>(now - *messages[i].receivedAt).count();
      EXPECT_EQ(minutes, 7 * static_cast<long long>(i + 1)) << file << " message " << i;
    }
  }
}

}  // namespace
}  // namespace tolvane
