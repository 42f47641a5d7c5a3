// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/AddressSettings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "tolvane/platform/PreferencesStore.h"

namespace tolvane {

namespace {

// Larger files are not settings files: refused rather than read.
constexpr std::uintmax_t kLargestFile = 64 * 1024;

// Spaces and tabs are cut from both ends, and a trailing '\r' too, so a file with CRLF line
// endings reads like one with LF: " mail = x \r" gives "mail = x".
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// Joins the keys with ", " for the unknown-key message; no settings give empty text.
std::string keyList(const std::vector<AddressSetting>& settings) {
  std::string out;
  for (const auto& setting : settings) out += (out.empty() ? "" : ", ") + setting.key;
  return out;
}

// Longer values are not addresses.
constexpr std::size_t kLongestUrl = 2048;

// `subject` names the setting in an error: "FILE line 3: mail", "NIMBREL_MAIL_URL (mail)". The
// value is quoted with any password masked, and cut short when long.
void set(AddressSetting& setting, std::string value, std::string origin, const std::string& subject) {
  // The value is checked before anything is assigned, so a rejected value throws
  // AddressSettingError and leaves the setting's earlier value and origin in place.
  const std::string problem = baseUrlProblem(value);
  if (!problem.empty()) {
    std::string shown = maskedUrl(value.size() > 200 ? value.substr(0, 200) + "..." : value);
    throw AddressSettingError(subject + " is not " + problem + ": \"" + shown + "\"");
  }
  setting.value = std::move(value);
  setting.origin = std::move(origin);
}

// An empty path means no settings file is configured and changes nothing; otherwise any problem
// with the file throws rather than being skipped.
void readFile(std::vector<AddressSetting>& settings, const std::filesystem::path& file) {
  std::error_code error;
  if (file.empty()) return;
  const std::string name = file.string();
  // The error code is checked, so a failed check is reported as unreadable rather than taken as
  // "no file".
  const bool exists = std::filesystem::exists(file, error);
  if (error) throw AddressSettingError(name + ": cannot be read (" + error.message() + ")");
  if (!exists) {
    // No file is no settings; a link to nothing is a mistake to report.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) {
      throw AddressSettingError(name + ": cannot be read (a link to a file that does not exist)");
    }
    return;
  }
  if (std::filesystem::is_directory(file, error))
    throw AddressSettingError(name + ": is a folder, not a settings file");
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw AddressSettingError(name + ": cannot be read (" + error.message() + ")");
  // Files over kLargestFile (65536 bytes) are refused before any line is read.
  if (size > kLargestFile) throw AddressSettingError(name + ": larger than 64 KiB, not a settings file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AddressSettingError(name + ": cannot be read");
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = name + " line " + std::to_string(number);
    const std::string_view text = trimmed(line);
    // Only a '#' at the start of the trimmed line makes a comment; a '#' later on stays part of
    // the value.
    if (text.empty() || text.front() == '#') continue;
    // The line is split at its first '=', so the value may itself contain '='; key and value are
    // each trimmed.
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) throw AddressSettingError(where + ": expected \"key = value\"");
    const std::string key(trimmed(text.substr(0, equals)));
    // A key given twice is not refused: the later line overwrites the earlier one, and its line
    // becomes the origin.
    const auto it =
        std::find_if(settings.begin(), settings.end(), [&](const AddressSetting& s) { return s.key == key; });
    if (it == settings.end()) {
      throw AddressSettingError(where + ": unknown key \"" + key + "\" (one of " + keyList(settings) + ")");
    }
    set(*it, std::string(trimmed(text.substr(equals + 1))), where, where + ": " + key);
  }
  // Reaching the end of the file ends the loop normally; only a read error sets bad().
  if (in.bad()) throw AddressSettingError(name + ": cannot be read");
}

}  // namespace

// The order is compiled-in value, then file, then environment, each later layer overwriting the
// earlier; origin names the last layer that set the value, and any invalid file or environment
// value throws instead of falling back.
std::vector<AddressSetting> resolveAddressSettings(
    std::vector<AddressSetting> settings, const std::filesystem::path& file,
    const std::function<std::optional<std::string>(const std::string& variable)>& environment) {
  // Every origin is reset first, whatever the caller passed in.
  for (auto& setting : settings) setting.origin = "compiled in";
  readFile(settings, file);
  for (auto& setting : settings) {
    auto value = environment(setting.variable);
    // A variable that is set but empty is treated as unset and keeps the file or compiled-in
    // value.
    if (value && !value->empty()) {
      set(setting, std::move(*value), "environment " + setting.variable, setting.variable + " (" + setting.key + ")");
    }
  }
  return settings;
}

AddressSettings AddressSettings::resolve(
    const std::filesystem::path& file,
    const std::function<std::optional<std::string>(const std::string& variable)>& environment) {
  const ServiceAddresses compiledIn;
  std::vector<AddressSetting> defaults;
  for (const auto& field : ServiceAddresses::fields()) {
    // Compiled-in values go in as they are; only values from the file or the environment pass
    // through baseUrlProblem.
    defaults.push_back({field.name, field.variable, compiledIn.*field.member, {}});
  }
  AddressSettings out;
  out.file = file;
  out.settings = resolveAddressSettings(std::move(defaults), file, environment);
  // resolveAddressSettings keeps the order and number of the settings it is given, so index i
  // still belongs to field i.
  for (std::size_t i = 0; i < ServiceAddresses::fields().size(); ++i) {
    out.addresses.*ServiceAddresses::fields()[i].member = out.settings[i].value;
  }
  return out;
}

// Reads the process environment; an unset variable gives no value, a set but empty one gives "".
std::optional<std::string> processEnvironment(const std::string& variable) {
  const char* value = std::getenv(variable.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

AddressSettings AddressSettings::inForce() { return resolve(addressSettingsFile(), processEnvironment); }

// Without a preferences folder this is an empty path, which readFile treats as no file.
std::filesystem::path addressSettingsFile() {
  const auto folder = platform::PreferencesStore::directory();
  return folder ? *folder / "addresses.conf" : std::filesystem::path();
}

std::string baseUrlProblem(std::string_view url) {
  const std::string notHttp = "an http or https URL ending in /";
  std::size_t at = 0;
  if (url.starts_with("http://")) {
    at = 7;
  } else if (url.starts_with("https://")) {
    at = 8;
  } else {
    return notHttp;
  }
  if (url.size() > kLongestUrl) return "a usable address (longer than " + std::to_string(kLongestUrl) + " bytes)";
  // Refuses a URL that is only the scheme, or has a third '/' straight after it, and any URL not
  // ending in '/'.
  if (url.size() <= at + 1 || url[at] == '/' || url.back() != '/') return notHttp;
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes, space, DEL and the characters '"', '<', '>' and '\' are refused anywhere in
    // the URL.
    if (byte <= 0x20 || byte == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\') return notHttp;
  }
  if (url.find_first_of("?#") != std::string_view::npos) {
    return "a usable address (a query or fragment would swallow the paths added to it)";
  }
  const std::size_t authorityEnd = url.find('/', at);
  std::string_view authority = url.substr(at, authorityEnd - at);
  if (const auto userEnd = authority.rfind('@'); userEnd != std::string_view::npos) {
    authority.remove_prefix(userEnd + 1);
  }
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return "a usable address (an IPv6 address without its \"]\")";
    host = authority.substr(1, close - 1);
    // Only hex digits, ':' and '.' may appear inside the brackets, so "[::1]" passes.
    if (host.empty() || host.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos) {
      return "a usable address (not an IPv6 address in brackets)";
    }
    const std::string_view rest = authority.substr(close + 1);
    if (!rest.empty() && rest.front() != ':') return "a usable address (text after the IPv6 address)";
    if (!rest.empty()) port = rest.substr(1);
    if (rest == ":") return "a usable address (a port from 1 to 65535 after the \":\")";
  } else {
    // The first ':' splits the host from the port: "host:8080" gives "host" and "8080".
    if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      if (port.empty()) return "a usable address (a port from 1 to 65535 after the \":\")";
    }
    if (host.empty()) return notHttp;
    for (const char c : host) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        return "a usable address (the host is not ASCII: write an international name in its xn-- form)";
      }
      const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_';
      if (!allowed) return "a usable address (the host holds \"" + std::string(1, c) + "\")";
    }
  }
  if (!port.empty()) {
    // Up to five digits, so stol cannot overflow; non-digits count as 0. "0" and "65536" are both
    // out of range.
    const bool digits = port.size() <= 5 && port.find_first_not_of("0123456789") == std::string_view::npos;
    const long number = digits ? std::stol(std::string(port)) : 0;
    if (number < 1 || number > 65535) return "a usable address (a port from 1 to 65535 after the \":\")";
  }
  return {};
}

bool isUsableBaseUrl(std::string_view url) { return baseUrlProblem(url).empty(); }

std::string maskedUrl(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const std::size_t start = scheme + 3;
  // The authority ends at the first '/', '?' or '#' after "://", or at the end of the text.
  const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
  const std::string_view authority = url.substr(start, end - start);
  const auto userEnd = authority.rfind('@');
  if (userEnd == std::string_view::npos) return std::string(url);
  const auto colon = authority.substr(0, userEnd).find(':');
  if (colon == std::string_view::npos) return std::string(url);
  // Keeps the text up to and including the user's ':', then "***", then everything from the last
  // '@' on.
  return std::string(url.substr(0, start + colon + 1)) + "***" + std::string(url.substr(start + userEnd));
}

}  // namespace tolvane
