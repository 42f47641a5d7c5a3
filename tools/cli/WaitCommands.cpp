// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane wait sms SOURCE SMSURL | wait mail ADDRESS: blocks until a message arrives that was not
// there when the command started, prints it with its code and exits 0; exit 124 on time-out.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "MessageJson.h"
#include "OneLoad.h"
#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/codes/VerificationCode.h"
#include "tolvane/mail/EmailLoader.h"
#include "tolvane/sources/HTMLConverter.h"
#include "tolvane/support/PollSchedule.h"
#include "tolvane/support/StringHelpers.h"
#include "tolvane/support/TextPattern.h"

namespace tolvane::cli {

namespace {

using json = nlohmann::ordered_json;

constexpr int kTimedOut = 124;
constexpr auto kDefaultInterval = std::chrono::milliseconds(3000);

struct WaitOptions {
  std::optional<TextPattern> match;
  std::chrono::milliseconds timeout = std::chrono::seconds(120);
  std::chrono::milliseconds interval = kDefaultInterval;
  bool codeOnly = false;
};

// One message as the waiting sees it.
struct Arrival {
  std::string identity;               // equal for the same message in two looks
  json out;                           // what is printed
  std::vector<std::string> searched;  // the texts --match looks at
  std::optional<std::string> code;
};

using Look = LoadResult<std::vector<Arrival>>;

// How long a refusing service asked us to stay away (429 or 503 with Retry-After).
std::optional<std::chrono::milliseconds> retryAfterOf(const Look& result) {
  if (!result.cause || !result.cause->retryAfter) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(*result.cause->retryAfter);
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

// Looks until the baseline is known, then until a new wanted message shows up or time runs out.
int waitFor(const std::function<Look(Clock::time_point)>& look, const WaitOptions& options) {
  const auto deadline = Clock::now() + options.timeout;
  PollSchedule schedule(options.interval);
  std::optional<std::map<std::string, int>> baseline;
  std::string lastError;
  for (;;) {
    Look result = look(deadline);
    if (!result.ok) {
      lastError = result.error;
      schedule.failed(retryAfterOf(result));
      std::cerr << "tolvane: " << result.error << "; next look in " << secondsText(schedule.nextDelay()) << " s\n";
    } else if (!baseline) {
      schedule.succeeded();
      baseline.emplace();
      for (const auto& message : result.value) ++(*baseline)[message.identity];
      std::cerr << "tolvane: waiting for a new message (" << result.value.size() << " there now)" << std::endl;
    } else {
      schedule.succeeded();
      // A message is new when it shows up more often than it did at the start.
      std::map<std::string, int> seen;
      for (const auto& message : result.value) ++seen[message.identity];
      for (const auto& message : result.value) {  // newest first
        const auto before = baseline->find(message.identity);
        const bool isNew = seen[message.identity] > (before == baseline->end() ? 0 : before->second);
        if (!isNew || !wanted(message, options)) continue;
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
  if (!baseline) {
    std::cerr << "tolvane: could not read the messages before the time-out"
              << (lastError.empty() ? "" : ": " + lastError) << "\n";
    return 1;
  }
  std::cerr << "tolvane: no new message within " << secondsText(options.timeout) << " s\n";
  return kTimedOut;
}

Look lookAtNumber(const std::shared_ptr<HTMLConverter>& converter, ServerType source, const std::string& url,
                  Clock::time_point deadline) {
  auto load = std::make_shared<OneLoad<std::vector<SmsData>>>(deliveriesPerRequest(source));
  converter->requestSmsData(source, url, load->completion(), load->failure());
  return load->finish<std::vector<Arrival>>(deadline, [](const std::vector<SmsData>& list) {
    std::vector<Arrival> out;
    for (const auto& sms : list) {
      out.push_back({sms.sender + '\x1f' + sms.text, smsJson(sms), {sms.sender, sms.text}, verificationCode(sms)});
    }
    return out;
  });
}

Look lookAtMailbox(const std::shared_ptr<EmailLoader>& loader, const std::string& address, Clock::time_point deadline) {
  auto load = std::make_shared<OneLoad<std::vector<EmailsData::EmailData>>>(1);
  loader->getEmailMessages(address, load->completion(), load->failure());
  return load->finish<std::vector<Arrival>>(deadline, [](const std::vector<EmailsData::EmailData>& list) {
    std::vector<Arrival> out;
    for (const auto& mail : list) {
      std::string text = mail.message;
      if (auto styled = convertHtmlToNSAttributedString(mail.message)) text = styled->plainText();
      out.push_back(
          {std::to_string(mail.id), mailJson(mail), {mail.sender, mail.subject, text}, verificationCode(mail)});
    }
    // Newest first, whatever order the reads finished in.
    std::stable_sort(out.begin(), out.end(), [&](const Arrival& a, const Arrival& b) {
      return a.out["date"].get<std::string>() > b.out["date"].get<std::string>();
    });
    return out;
  });
}

}  // namespace

void addWaitCommands(CLI::App& app, int& status) {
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
  auto* wait = app.add_subcommand("wait",
                                  "wait for a message that was not there when the command started, print it with "
                                  "its code and exit 0; exit 124 when none came in time");
  wait->require_subcommand(1);
  // The options belong to the wait itself and may stand before or after its subcommand.
  auto addOptions = [&args](CLI::App* command) {
    command->add_option("--match", args->match, "only a message whose sender or text this ICU regular expression finds")
        ->type_name("REGEX");
    command->add_option("--timeout", args->timeout, "seconds to wait (default 120)")
        ->type_name("SECONDS")
        ->check(CLI::Range(0.0, 604800.0).description(""));
    command->add_option("--interval", args->interval, "seconds between two looks while the service answers (default 3)")
        ->type_name("SECONDS")
        ->check(CLI::Range(0.05, 3600.0).description(""));
    command->add_flag("--code-only", args->codeOnly, "print just the code; only a message with a code counts");
  };
  addOptions(wait);
  auto run = [args](const std::function<Look(Clock::time_point)>& look) {
    WaitOptions options;
    if (!args->match.empty()) {
      std::string error;
      options.match = TextPattern::compile(args->match, &error);
      if (!options.match) return fail("--match: the pattern does not compile (" + error + ")");
    }
    options.timeout = std::chrono::milliseconds(static_cast<long long>(args->timeout * 1000));
    options.interval = std::chrono::milliseconds(static_cast<long long>(args->interval * 1000));
    options.codeOnly = args->codeOnly;
    return waitFor(look, options);
  };

  auto* sms = wait->add_subcommand("sms", "a new SMS of one number");
  sms->fallthrough();
  sms->add_option("SOURCE", args->source, "the number's source")->required()->check(sourceName());
  sms->add_option("SMSURL", args->smsUrl, "the number's smsUrl, as 'numbers' prints it")->required();
  sms->callback([&status, args, run] {
    separateLogsFromJson();
    auto converter = HTMLConverter::create(serviceAddresses());
    const auto source = *serverTypeFromCaseName(args->source);
    status = run([&](Clock::time_point deadline) { return lookAtNumber(converter, source, args->smsUrl, deadline); });
  });

  auto* mail = wait->add_subcommand("mail", "a new mail in one mailbox");
  mail->fallthrough();
  mail->add_option("ADDRESS", args->address, "the mailbox address")->required();
  mail->callback([&status, args, run] {
    separateLogsFromJson();
    auto loader = EmailLoader::create(serviceAddresses().mail);
    status = run([&](Clock::time_point deadline) { return lookAtMailbox(loader, args->address, deadline); });
  });
}

}  // namespace tolvane::cli
