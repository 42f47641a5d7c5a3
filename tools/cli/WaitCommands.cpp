// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane wait sms SOURCE SMSURL | wait mail ADDRESS: blocks until a message arrives that was not
// there when the command started, prints it with its code and exits 0; exit 124 on time-out.
// A mailbox is listed at every look; a message is read once, when it is new.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "HistoryCommands.h"
#include "Manual.h"
#include "MessageJson.h"
#include "OneLoad.h"
#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/codes/VerificationCode.h"
#include "tolvane/mail/EmailLoader.h"
#include "tolvane/sources/HTMLConverter.h"
#include "tolvane/sources/MessageIdentity.h"
#include "tolvane/support/PollSchedule.h"
#include "tolvane/support/StringHelpers.h"
#include "tolvane/support/TextPattern.h"

namespace tolvane::cli {

namespace {

using json = nlohmann::ordered_json;

constexpr auto kDefaultInterval = std::chrono::milliseconds(3000);

struct WaitOptions {
  std::optional<TextPattern> match;
  std::chrono::milliseconds timeout = std::chrono::seconds(120);
  std::chrono::milliseconds interval = kDefaultInterval;
  bool codeOnly = false;
};

// One message as the waiting sees it.
struct Arrival {
  std::string identity;  // the same for the same message in two looks (see MessageIdentity.h)
  // When the source says it arrived: to the second, or (a page's "7 minutes ago") up to `within`
  // before `at`.
  std::optional<std::chrono::system_clock::time_point> at;
  std::chrono::seconds within{0};
  json out;                           // what is printed
  std::vector<std::string> searched;  // the texts --match looks at
  std::optional<std::string> code;
  std::int64_t mailId = 0;  // a listed mail's id, to read it by
};

using Look = LoadResult<std::vector<Arrival>>;

using Read = LoadResult<bool>;

// What waiting needs from a kind of message: a look at the list as it is now (newest first), and
// the whole of one message that is new in it, for a list that names its messages before they are
// read (a message that cannot be read is tried again at the next look).
struct Watch {
  std::function<Look(Clock::time_point deadline)> look;
  std::function<Read(Arrival&, Clock::time_point deadline)> read = [](Arrival&, Clock::time_point) {
    return Read{true, true, {}, std::nullopt};
  };
};

// How long a refusing service asked us to stay away (429 or 503 with Retry-After).
std::optional<std::chrono::milliseconds> retryAfterOf(const std::optional<LoadError>& cause) {
  if (!cause || !cause->retryAfter) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(*cause->retryAfter);
}

// "2", "0.4": a delay in seconds as a person writes it.
std::string secondsText(std::chrono::milliseconds delay) {
  std::ostringstream text;
  text << delay.count() / 1000.0;
  return text.str();
}

bool wanted(const Arrival& arrival, const WaitOptions& options) {
  if (options.codeOnly && !arrival.code) return false;
  if (!options.match) return true;
  return std::any_of(arrival.searched.begin(), arrival.searched.end(),
                     [&](const std::string& text) { return options.match->foundIn(text); });
}

using SystemTime = std::chrono::system_clock::time_point;

// When a message arrived, as far as the looks tell: at or after `from`, before `to`.
struct Span {
  SystemTime from;
  SystemTime to;
};

// The span a look gives a message, if the source dates it. A page's age is counted from when the
// page was made, which lies between the look's start and the reading of its answer.
std::optional<Span> spanOf(const Arrival& message, Clock::duration lookTook) {
  if (!message.at) return std::nullopt;
  using Duration = std::chrono::system_clock::duration;
  const Duration slack =
      message.within.count() > 0 ? std::chrono::duration_cast<Duration>(message.within + lookTook) : Duration::zero();
  return Span{*message.at - slack, *message.at + std::chrono::seconds(1)};
}

// Times that lie ahead of this device's clock are not the same clock's: then the look alone
// decides.
bool timesBelievable(const std::vector<Arrival>& messages) {
  const auto latestBelievable = std::chrono::system_clock::now() + std::chrono::minutes(1);
  return std::none_of(messages.begin(), messages.end(),
                      [&](const Arrival& message) { return message.at > latestBelievable; });
}

// What the messages of the looks are, measured against the second the command started in. The
// first answered look may come late (the service refused the first ones, or answers slowly), so a
// message in it whose own time is that second or later came after the start, whatever the look
// saw; one whose time is earlier was there. A page that dates its messages only in whole minutes
// leaves some undecided ("0 minutes ago" may be just before or just after the start): each later
// look narrows their span, until it lies wholly on one side. Any message a look shows for the
// first time after that first look is new.
class Baseline {
 public:
  explicit Baseline(SystemTime startedAt) : startSecond_(std::chrono::floor<std::chrono::seconds>(startedAt)) {}

  bool taken() const { return taken_; }
  std::size_t there() const { return known_.size() + undecided_.size(); }

  // The first answered look: what was there at the start.
  void take(const std::vector<Arrival>& messages, Clock::duration lookTook) {
    taken_ = true;
    const bool believable = timesBelievable(messages);
    for (const auto& message : messages) {
      const auto span = believable ? spanOf(message, lookTook) : std::nullopt;
      if (!span || span->to <= startSecond_) {
        known_.insert(message.identity);
      } else if (span->from < startSecond_) {
        undecided_[message.identity] = *span;
      }
    }
  }

  // Whether a message of a later look is one that has not been dealt with: the look's span of an
  // undecided one narrows what is known of it.
  bool isNew(const Arrival& message, Clock::duration lookTook, bool believable) {
    if (known_.count(message.identity) > 0) return false;
    const auto undecided = undecided_.find(message.identity);
    if (undecided == undecided_.end()) return true;
    const auto span = believable ? spanOf(message, lookTook) : std::nullopt;
    if (!span) return false;
    Span& narrowed = undecided->second;
    narrowed = {std::max(narrowed.from, span->from), std::min(narrowed.to, span->to)};
    // Spans that do not meet: the page counts otherwise than in whole units passed, and tells
    // nothing sure; the message counts as there from the start.
    if (narrowed.to <= startSecond_ || narrowed.from >= narrowed.to) {
      undecided_.erase(undecided);
      known_.insert(message.identity);
      return false;
    }
    if (narrowed.from < startSecond_) return false;
    undecided_.erase(undecided);
    return true;
  }

  void dealtWith(const Arrival& message) { known_.insert(message.identity); }

 private:
  std::chrono::sys_seconds startSecond_;
  bool taken_ = false;
  std::set<std::string> known_;  // there at the start, or already dealt with
  std::map<std::string, Span> undecided_;
};

// Looks until the baseline is known, then until a new wanted message shows up or time runs out.
int waitFor(const Watch& watch, const WaitOptions& options) {
  const auto deadline = Clock::now() + options.timeout;
  Baseline baseline(std::chrono::system_clock::now());
  inform("started: a message from this second on is new");
  PollSchedule schedule(options.interval);
  std::string lastError;
  Progress progress("looking at the messages");
  for (int looks = 1;; ++looks) {
    const auto lookStarted = Clock::now();
    Look result = watch.look(deadline);
    const auto lookTook = Clock::now() - lookStarted;
    // The service refused or failed: it asked for a pause, or gets a longer one each time.
    const auto failed = [&](const std::string& error, const std::optional<LoadError>& cause) {
      lastError = error;
      schedule.failed(retryAfterOf(cause));
      warn(error + "; next look in " + secondsText(schedule.nextDelay()) + " s");
    };
    if (!result.ok) {
      failed(result.error, result.cause);
    } else {
      schedule.succeeded();
      if (!baseline.taken()) {
        baseline.take(result.value, lookTook);
        inform("waiting for a new message (" + std::to_string(baseline.there()) + " there now)");
      }
      progress.update("waiting for a new message, " + std::to_string(looks) + (looks == 1 ? " look" : " looks"));
      const bool believable = timesBelievable(result.value);
      for (auto& message : result.value) {  // newest first
        if (!baseline.isNew(message, lookTook, believable)) continue;
        if (const auto read = watch.read(message, deadline); !read.ok) {
          failed(read.error, read.cause);
          break;
        }
        baseline.dealtWith(message);
        if (!wanted(message, options)) continue;
        if (options.codeOnly) {
          printLine(*message.code);
        } else {
          printJson(message.out);
        }
        return 0;
      }
    }
    const auto now = Clock::now();
    if (now >= deadline) break;
    std::this_thread::sleep_for(std::min<Clock::duration>(schedule.nextDelay(), deadline - now));
    if (Clock::now() >= deadline) break;
  }
  if (!baseline.taken()) {
    report("could not read the messages before the time-out" + (lastError.empty() ? "" : ": " + lastError));
    return 1;
  }
  report("no new message within " + secondsText(options.timeout) + " s");
  return kTimedOut;
}

Look lookAtNumber(const std::shared_ptr<HTMLConverter>& converter, ServerType source, const std::string& url,
                  Clock::time_point deadline) {
  auto load = std::make_shared<OneLoad<std::vector<SmsData>>>(deliveriesPerRequest(source));
  converter->requestSmsData(source, url, load->completion(), load->failure());
  return load->finish<std::vector<Arrival>>(deadline, [source, &url](const std::vector<SmsData>& list) {
    // Every look is kept: a message that comes and goes between two looks is still in the history.
    recordInHistory(MessageHistory::entriesOf(TelefonData("", "", url, list, source)));
    const auto identities = messageIdentities(list);
    std::vector<Arrival> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto& sms = list[i];
      out.push_back({identities[i],
                     sms.receivedAt,
                     sms.receivedWithin,
                     smsJson(sms),
                     {sms.sender, sms.text},
                     verificationCode(sms)});
    }
    return out;
  });
}

// The listing alone: the messages are read only once they are new.
Look lookAtMailbox(const std::shared_ptr<EmailLoader>& loader, const std::string& address, Clock::time_point deadline) {
  auto load = std::make_shared<OneLoad<std::vector<EmailLoader::ListedEmail>>>(1);
  loader->listEmailMessages(address, load->completion(), load->failure());
  return load->finish<std::vector<Arrival>>(deadline, [](const std::vector<EmailLoader::ListedEmail>& listing) {
    std::vector<std::string> ids;
    for (const auto& entry : listing) ids.push_back(std::to_string(entry.id));
    const auto identities = numberedIdentities(ids);
    std::vector<Arrival> out;
    for (std::size_t i = 0; i < listing.size(); ++i) {
      out.push_back({identities[i], listing[i].date, {}, {}, {}, {}, listing[i].id});
    }
    // Newest first, whatever order the service lists them in; undated ones last.
    std::stable_sort(out.begin(), out.end(), [](const Arrival& a, const Arrival& b) { return a.at > b.at; });
    return out;
  });
}

Read readMail(const std::shared_ptr<EmailLoader>& loader, const std::string& address, Arrival& arrival,
              Clock::time_point deadline) {
  auto load = std::make_shared<OneLoad<std::optional<EmailsData::EmailData>>>(1);
  loader->readEmailMessage(arrival.mailId, address, load->completion(), load->failure());
  const auto read = load->finish<std::optional<EmailsData::EmailData>>(
      deadline, [](const std::optional<EmailsData::EmailData>& mail) { return mail; });
  if (!read.ok) return {false, false, read.error, read.cause};
  if (!read.value) return {false, false, address + ", message " + std::to_string(arrival.mailId) + ": no answer", {}};
  const auto& mail = *read.value;
  recordInHistory(MessageHistory::entriesOf(address, {mail}));
  std::string text = mail.message;
  if (auto styled = convertHtmlToNSAttributedString(mail.message)) text = styled->plainText();
  arrival.out = mailJson(mail);
  arrival.searched = {mail.sender, mail.subject, text};
  arrival.code = verificationCode(mail);
  return {true, true, {}, std::nullopt};
}

}  // namespace

void addWaitCommands(Command app, int& status) {
  struct Arguments {
    std::string source;
    std::string smsUrl;
    std::string address;
    std::string match;
    double timeout = 120;
    double interval = 3;
    bool codeOnly = false;
  };
  auto args = std::make_shared<Arguments>();
  auto wait = app.subcommand("wait",
                             "wait for a message that was not there when the command started, print it with "
                             "its code and exit 0; exit 124 when none came in time");
  wait.requireSubcommand();
  // The options belong to the wait itself and may stand before or after its subcommand.
  auto addOptions = [&args](Command command) {
    command.option("--match", args->match, "only a message whose sender or text this ICU regular expression finds")
        .typeName("REGEX");
    command.option("--timeout", args->timeout, "seconds to wait (default 120)")
        .typeName("SECONDS")
        .range(0.0, 604800.0);
    command.option("--interval", args->interval, "seconds between two looks while the service answers (default 3)")
        .typeName("SECONDS")
        .range(0.05, 3600.0);
    command.flag("--code-only", args->codeOnly, "print just the code; only a message with a code counts");
  };
  addOptions(wait);  // and on each kind, whose --help lists them
  auto run = [args](const Watch& watch) {
    WaitOptions options;
    if (!args->match.empty()) {
      std::string error;
      options.match = TextPattern::compile(args->match, &error);
      if (!options.match) return fail("--match: the pattern does not compile (" + error + ")");
    }
    options.timeout = std::chrono::milliseconds(static_cast<long long>(args->timeout * 1000));
    options.interval = std::chrono::milliseconds(static_cast<long long>(args->interval * 1000));
    options.codeOnly = args->codeOnly;
    return waitFor(watch, options);
  };

  auto sms = wait.subcommand("sms", "a new SMS of one number");
  sms.fallthrough();
  sms.option("SOURCE", args->source, "the number's source").required().check(sourceName());
  sms.option("SMSURL", args->smsUrl, "the number's smsUrl, as 'numbers' prints it").required();
  addOptions(sms);
  sms.callback([&status, args, run] {
    const auto source = *serverTypeFromCaseName(args->source);
    checkNumberPage(source, args->smsUrl);
    auto converter = HTMLConverter::create(serviceAddresses());
    status =
        run(Watch{[&](Clock::time_point deadline) { return lookAtNumber(converter, source, args->smsUrl, deadline); }});
  });

  auto mail = wait.subcommand("mail", "a new mail in one mailbox");
  mail.fallthrough();
  mail.option("ADDRESS", args->address, "the mailbox address").required();
  addOptions(mail);
  mail.callback([&status, args, run] {
    auto loader = EmailLoader::create(serviceAddresses().mail);
    status = run(Watch{[&](Clock::time_point deadline) { return lookAtMailbox(loader, args->address, deadline); },
                       [&](Arrival& arrival, Clock::time_point deadline) {
                         return readMail(loader, args->address, arrival, deadline);
                       }});
  });
}

}  // namespace tolvane::cli
