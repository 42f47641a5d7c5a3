// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Hostile pages: every scraper reads a page in time linear in its size, whatever is missing or
// repeated in it, and its results are those of the plain reading rules on every page.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <random>

#include "tolvane/Configuration.h"
#include "sources/PageCutting.h"
#include "sources/ReceiveSmsParcer.h"
#include "sources/Sim7Parcer.h"
#include "sources/SmsOnlineParcer.h"

namespace tolvane {
namespace {

// The opening of a sim7 number link up to its path; a full link adds a path, "\">", the number and
// "</a>".
const std::string kSim7Link =
    "<a class=\"npn nol\" href=\"" + std::string(config::kSim7SiteAddress) + "free-phone-number";
// The opening of a sim7 time indication; its text follows "\">" and ends at "</span>".
const std::string kSim7Time = "<span class=\"t-m-r\" data-time=";
// The address of a navigation link runs from the end of this marker to the next "\">".
const std::string kNavigation = "<a class=\"numbersNavigation\" href=\"";
// The receiveSms and smsOnline message markers below feed only the timing cases; the plain
// readings cover the sim7 pages and smsOnline number links.
const std::string kReceiveRow = "<ul class=\"body_sms_row \"";
const std::string kReceiveSender = "<em class=\"hidden_desktop abc\">From</em>";
const std::string kReceiveText = "<li role=\"listitem\" class=\"content_sms\"><span>";
const std::string kOnlineItem = "<div class=\"list-item\">";
const std::string kOnlineTitle = "<h3 class=\"list-item-title\">";
const std::string kOnlineContent = "<div class=\"list-item-content break-word\">";

// `unit` repeated to at least `size` bytes, between `head` and `tail`.
std::string repeated(const std::string& head, const std::string& unit, std::size_t size, const std::string& tail = "") {
  // The head counts toward size but the tail does not; for example, head "<tbody>" (7 bytes), unit
  // "<td>" and size 10 give "<tbody><td>" before the tail. The result can overshoot size by less
  // than one unit.
  std::string page = head;
  // Reserving once keeps a 1 MiB page from being reallocated again and again while it grows.
  page.reserve(size + unit.size() + tail.size());
  while (page.size() < size) page += unit;
  return page + tail;
}

// The whole reading of a page by one scraper: both operations of each kind that reads pages.
using Reader = std::function<void(const std::string&)>;
template <class P>
Reader numbers() {
  // Each reading uses a fresh scraper and discards the delivered list, so only the reading itself
  // is measured.
  return [](const std::string& page) { P().parce(page, [](TelefonDataList) {}); };
}
template <class P>
Reader messages() {
  return [](const std::string& page) { P().smsParce(page, [](std::vector<SmsData>) {}); };
}

// std::clock counts processor time used by the program, so time spent waiting is left out.
double cpuSeconds(const Reader& read, const std::string& page) {
  const std::clock_t start = std::clock();
  read(page);
  return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// Each case builds a page of a given size and names the scraper operation that reads it; the same
// reading is timed on a small and a large page.
TEST(HostilePages, EveryScraperIsLinearInThePage) {
  struct Case {
    const char* name;
    Reader read;
    std::function<std::string(std::size_t)> page;
  };
  // A time text whose second word is "hours", the form the plain sim7 number reading accepts.
  const std::string hours = "\"1\">2 hours ago</span>";
  const Case cases[] = {
      {"cells without ends", messages<Sim7Parcer>(),
       [](std::size_t n) { return repeated("<tbody>", "<td>", n, "</tbody>"); }},
      {"cells closed once at the end", messages<Sim7Parcer>(),
       [](std::size_t n) { return repeated("<tbody>", "<td><b>", n, "</td></tbody>"); }},
      {"a table that never ends", messages<Sim7Parcer>(),
       [](std::size_t n) { return repeated("<tbody>", "<td>x</td>", n); }},
      {"number links without ends", numbers<Sim7Parcer>(),
       [&](std::size_t n) { return repeated(kSim7Time + hours, kSim7Link, n); }},
      {"number links sharing one text", numbers<Sim7Parcer>(),
       [&](std::size_t n) {
         // Half the page is links that all end at one "</a>" at the very end, and the other half
         // is time indications.
         return repeated("", kSim7Link + "/1", n / 2, "\">+447400123456</a>") + repeated("", kSim7Time + hours, n / 2);
       }},
      {"time indications without ends", numbers<Sim7Parcer>(),
       [&](std::size_t n) { return repeated("", kSim7Link + "/1\">+447400123456</a>" + kSim7Time + "\"1\">2 ", n); }},
      {"time indications sharing one text", numbers<Sim7Parcer>(),
       [&](std::size_t n) {
         return repeated("", kSim7Link + "/1\">+447400123456</a>", n / 2) +
                repeated("", kSim7Time + "\"1", n / 2, "\">2 hours ago</span>");
       }},
      {"time words without spaces", numbers<Sim7Parcer>(),
       [&](std::size_t n) {
         return repeated("", kSim7Link + "/1\">+447400123456</a>", n / 2) +
                repeated(kSim7Time + "\"1\">", "2", n / 2, "</span>");
       }},
      {"navigation links without ends", numbers<SmsOnlineParcer>(),
       [&](std::size_t n) { return repeated("", kNavigation, n); }},
      {"navigation links closed once at the end", numbers<SmsOnlineParcer>(),
       [&](std::size_t n) { return repeated("", kNavigation + "+44", n, "7400123456\">x</a>"); }},
      {"an address of listing addresses", numbers<SmsOnlineParcer>(),
       [&](std::size_t n) {
         // Each navigation address is a long chain of listing addresses, ended by the single "\">"
         // at the end of the page.
         return repeated("", kNavigation + config::kSmsOnlineUrl + std::string(config::kSmsOnlineUrl), n, "\">");
       }},
      {"rows without labels", messages<ReceiveSmsParcer>(),
       [&](std::size_t n) { return repeated("", kReceiveRow, n); }},
      {"rows without ends", messages<ReceiveSmsParcer>(),
       [&](std::size_t n) { return repeated("", kReceiveRow + kReceiveSender + kReceiveText, n); }},
      {"one row of unclosed tags", messages<ReceiveSmsParcer>(),
       [&](std::size_t n) {
         // One row whose sender part is a long run of "<" before a single "</li>".
         return repeated(kReceiveRow + kReceiveSender + "<", "<<", n, "</li>" + kReceiveText + "x</span></li>");
       }},
      {"ages without ends between rows", messages<ReceiveSmsParcer>(),
       [&](std::size_t n) {
         // Each unit is a complete row followed by a second row opening with an age text that
         // never closes.
         return repeated("",
                         kReceiveRow + kReceiveSender + "A</li>" + kReceiveText + "1</span></li>" + kReceiveRow +
                             "<li class=\"time_sms\">7 minutes ago 7 minutes ago",
                         n);
       }},
      {"one skipped row of time labels", messages<SmsOnlineParcer>(),
       [&](std::size_t n) {
         return repeated(kOnlineItem + kOnlineTitle + "A</h3>" + kOnlineContent + "1</div>" + kOnlineItem,
                         "class=\"list-item-time\">", n);
       }},
      {"rows of ages and cells", messages<Sim7Parcer>(),
       [](std::size_t n) { return repeated("<tbody>", "<tr data-ago=\"7\"><tr data-ago=\"<td>", n, "</tbody>"); }},
      {"items without ends", messages<SmsOnlineParcer>(),
       [&](std::size_t n) { return repeated("", kOnlineItem + kOnlineTitle + kOnlineContent, n); }},
      {"one item without ends", messages<SmsOnlineParcer>(),
       [&](std::size_t n) { return repeated(kOnlineItem + kOnlineTitle, "</h", n, kOnlineContent + "<div"); }},
  };
  // Linear reading grows eight times from 128 KiB to 1 MiB; a rescan per occurrence grows 64
  // times and takes minutes at 1 MiB. Processor time, the better of two runs, and a generous
  // allowance so that a loaded or instrumented build cannot fail a linear reader.
  constexpr std::size_t kSmall = 128 << 10;
  constexpr std::size_t kLarge = 1 << 20;
  for (const auto& c : cases) {
    const std::string small = c.page(kSmall);
    const std::string large = c.page(kLarge);
    // Taking the smaller of two runs drops a run slowed down by something else.
    const double smallTime = std::min(cpuSeconds(c.read, small), cpuSeconds(c.read, small));
    const double largeTime = std::min(cpuSeconds(c.read, large), cpuSeconds(c.read, large));
    // For example, a small page read in 0.1 s allows up to 2.5 s for the large one; linear growth
    // gives about 0.8 s, and growth by 64 gives about 6.4 s.
    EXPECT_LT(largeTime, 20 * smallTime + 0.5) << c.name << ": " << smallTime << " s, then " << largeTime << " s";
  }
}

// The plain reading rules, written as directly as possible (each search from its own start to
// the end of the page); the scrapers must agree with them on every page.
std::vector<std::string_view> splitAll(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, from)) {
    pieces.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

// Pairs each usable number link, in page order, with the next time indication not yet used.
std::vector<std::string> plainSim7Numbers(std::string_view page) {
  const auto links = occurrenceOffsets(page, kSim7Link);
  const auto times = occurrenceOffsets(page, kSim7Time);
  platform::PhoneNumbers phones;
  std::vector<std::string> out;
  std::size_t nextTime = 0;
  for (std::size_t k = 0; k < links.size(); ++k) {
    const std::size_t end = page.find("</a>", links[k]);
    if (end == std::string_view::npos) continue;
    const auto pieces = splitAll(page.substr(links[k], end - links[k]), "\">");
    // Exactly one "\">" must lie between the link start and its "</a>"; otherwise, or when the
    // times are used up, the link is skipped without using a time.
    if (pieces.size() != 2 || nextTime >= times.size()) continue;
    const std::size_t timeEnd = page.find("</span>", times[nextTime]);
    // A time without "</span>" is not used up either, so the next link meets the same time again.
    if (timeEnd == std::string_view::npos) continue;
    const auto timePieces = splitAll(page.substr(times[nextTime], timeEnd - times[nextTime]), "\">");
    std::vector<std::string_view> words;
    // A time whose text does not split in two still uses up its indication, but it gives no words
    // and therefore no record.
    if (timePieces.size() == 2) {
      for (auto w : splitAll(timePieces[1], " ")) {
        if (!w.empty()) words.push_back(w);
      }
    }
    // An address that runs into the next number link makes no record.
    const bool runsOn = k + 1 < links.size() && links[k + 1] < links[k] + pieces[0].size();
    // For example, "2 hours ago" gives the words "2", "hours" and "ago" and passes; "1 hour ago"
    // fails on "hour".
    if (words.size() >= 2 && words[1] == "hours" && !runsOn &&
        phones.parse(pieces[1], platform::PhoneNumbers::currentRegion())) {
      // The record is the number, a space and the address with the link's opening tag removed,
      // which leaves config::kSim7SiteAddress, "free-phone-number" and the path.
      out.push_back(std::string(pieces[1]) + " " + page_text::removeAll(pieces[0], "<a class=\"npn nol\" href=\""));
    }
    ++nextTime;
  }
  return out;
}

std::vector<std::string> plainSim7Messages(std::string_view page) {
  // Only the first "<tbody>" and the first "</tbody>" count; if the end comes before the start,
  // there are no messages.
  const std::size_t start = page.find("<tbody>");
  const std::size_t end = page.find("</tbody>");
  std::vector<std::string> out;
  if (start == std::string_view::npos || end == std::string_view::npos || end < start) return out;
  const std::string_view table = page.substr(start, end - start);
  auto cells = occurrenceOffsets(table, "<td>");
  // Cells are taken two at a time, sender then text, until none remain or kMaxMessages records
  // exist.
  while (!cells.empty() && out.size() < Sim7Parcer::kMaxMessages) {
    const std::size_t firstEnd = table.find("</td>", cells.front());
    const std::size_t first = cells.front();
    cells.erase(cells.begin());
    // A first cell without "</td>" is dropped alone, and the next cell starts a new pair.
    if (firstEnd == std::string_view::npos) continue;
    std::string second;
    // A last cell without a partner gives a record with empty text.
    if (!cells.empty()) {
      // Each "</td>" search runs from the cell start to the end of the table, so several cells can
      // end at the same "</td>".
      const std::size_t secondEnd = table.find("</td>", cells.front());
      const std::size_t at = cells.front();
      cells.erase(cells.begin());
      // A second cell without "</td>" drops the whole pair, since both cells have already been
      // taken.
      if (secondEnd == std::string_view::npos) continue;
      second = page_text::removeTagsAndMarker(table.substr(at, secondEnd - at));
    }
    // This is the same sender|text form that the random test builds from the scraper's results.
    out.push_back(page_text::removeTagsAndMarker(table.substr(first, firstEnd - first)) + "|" + second);
  }
  return out;
}

std::vector<std::string> plainSmsOnlineNumbers(std::string_view page) {
  platform::PhoneNumbers phones;
  std::vector<std::string> out;
  // Each navigation link is read on its own: its address runs to the next "\">", even past later
  // links.
  for (std::size_t offset : occurrenceOffsets(page, kNavigation)) {
    const std::size_t start = offset + kNavigation.size();
    const std::size_t end = page.find("\">", start);
    if (end == std::string_view::npos) continue;
    const std::string address(page.substr(start, end - start));
    // The number is the address with every occurrence of config::kSmsOnlineUrl removed; empty
    // numbers and numbers that do not parse are skipped.
    const std::string number = page_text::removeAll(address, config::kSmsOnlineUrl);
    if (number.empty() || address.empty() || !phones.parse(number, platform::PhoneNumbers::currentRegion())) continue;
    out.push_back(number + " " + address);
  }
  return out;
}

TEST(HostilePages, ResultsAreThoseOfThePlainReadingOnEveryPage) {
  // Pages stitched at random from the markers, their parts and some text, so that links,
  // indications and cells are unclosed, nested, shared and repeated in every order.
  const std::string site = config::kSmsOnlineUrl;
  // The parts mix markers, fragments of them, numbers in three forms, and complete links, times
  // and cells.
  const std::vector<std::string> parts = {
      kSim7Link, kSim7Link + "/1", "\">", "</a>", kSim7Time, "\"1\">", "2 hours ago", "1 hour ago", " hours", "</span>",
      "+447400123456", "+4915123456789", "79161234567", "<tbody>", "</tbody>", "<td>", "</td>", "<b>", "</b>",
      "&lt;#&gt;", "x", " ", "<", ">", kNavigation, site, site + "447400123456", "\"", "<a",
      // and whole pieces, so that records come out too
      kSim7Link + "/2\">+4915123456789</a>", kSim7Time + "\"1\">3 hours ago</span>", "<td>a</td>",
      kNavigation + site + "+12015550123\">x</a>"};
  // A fixed seed makes every run stitch the same 4000 pages, so a failure repeats.
  std::mt19937 random(20261213);
  std::uniform_int_distribution<std::size_t> pick(0, parts.size() - 1);
  std::uniform_int_distribution<int> length(1, 40);
  bool sawNumbers = false, sawMessages = false, sawLinks = false;  // the pages do reach the records
  for (int round = 0; round < 4000; ++round) {
    std::string page;
    // Each page has between 1 and 40 parts, each picked uniformly.
    for (int i = length(random); i > 0; --i) page += parts[pick(random)];

    std::vector<std::string> sim7;
    Sim7Parcer().parce(page, [&](TelefonDataList list) {
      for (const auto& n : list) sim7.push_back(n->number + " " + n->smsUrl);
    });
    std::vector<std::string> cells;
    Sim7Parcer().smsParce(page, [&](std::vector<SmsData> list) {
      for (const auto& m : list) cells.push_back(m.sender + "|" + m.text);
    });
    std::vector<std::string> online;
    SmsOnlineParcer().parce(page, [&](TelefonDataList list) {
      for (const auto& n : list) online.push_back(n->number + " " + n->smsUrl);
    });
    // ASSERT stops at the first disagreement and prints the page that caused it.
    ASSERT_EQ(sim7, plainSim7Numbers(page)) << page;
    ASSERT_EQ(cells, plainSim7Messages(page)) << page;
    ASSERT_EQ(online, plainSmsOnlineNumbers(page)) << page;
    sawNumbers |= !sim7.empty();
    sawMessages |= !cells.empty();
    sawLinks |= !online.empty();
  }
  // These checks make sure the pages produced records of every kind, so the agreement is not only
  // on empty lists.
  EXPECT_TRUE(sawNumbers);
  EXPECT_TRUE(sawMessages);
  EXPECT_TRUE(sawLinks);
}

TEST(PageCutting, MarkerFinderAnswersLikeASearchFromEachPosition) {
  // "ab" occurs at 0, 4 and 10, with one byte after the last occurrence.
  const std::string page = "ab--ab----ab-";
  for (std::size_t step = 1; step <= 3; ++step) {
    MarkerFinder finder(page, "ab");
    // Positions run to one past the end, where the search must give npos; steps of 1 to 3 reach
    // the occurrences from different starting points.
    for (std::size_t from = 0; from <= page.size() + 1; from += step) {
      EXPECT_EQ(finder.findFrom(from), page.find("ab", from)) << from;
    }
  }
  // A fresh finder is asked out of order: from 5 the next occurrence is 10, and from 11 none
  // remains because only "b-" is left.
  MarkerFinder backwards(page, "ab");
  EXPECT_EQ(backwards.findFrom(5), 10u);
  EXPECT_EQ(backwards.findFrom(0), 0u);  // going back still answers right
  EXPECT_EQ(backwards.findFrom(11), std::string::npos);
}

// removeAllWithin must give the text with every occurrence removed, or nullopt when that result is
// longer than the limit.
TEST(PageCutting, RemovalWithinALimitStopsWhenTheResultIsTooLong) {
  struct Case {
    std::string text;
    std::string what;
    std::size_t limit;
    std::optional<std::string> expected;
  };
  // Only the length of the result matters: ten u's before "12" with limit 2 still give "12". "uuu"
  // without "uu" leaves "u", 1 byte over limit 0, and "1a" contains no "ab", so it stays 2 bytes,
  // over limit 1.
  const Case cases[] = {
      {"u1u2u", "u", 5, "12"}, {"uuuuuuuuuu12", "u", 2, "12"}, {"123", "u", 2, std::nullopt},
      {"12u3", "u", 3, "123"}, {"12u3", "u", 2, std::nullopt}, {"", "u", 0, ""},
      {"uuuu", "uu", 0, ""},   {"uuu", "uu", 0, std::nullopt}, {"ab12ab", "ab", 2, "12"},
      {"1ab", "ab", 1, "1"},   {"1a", "ab", 1, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_text::removeAllWithin(c.text, c.what, c.limit), c.expected) << c.text << " without " << c.what;
    // Whenever a result exists, it must equal what plain removeAll gives.
    if (c.expected) {
      EXPECT_EQ(*c.expected, page_text::removeAll(c.text, c.what)) << c.text;
    }
  }
}

}  // namespace
}  // namespace tolvane
