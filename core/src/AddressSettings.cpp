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

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::string keyList(const std::vector<AddressSetting>& settings) {
  std::string out;
  for (const auto& setting : settings) out += (out.empty() ? "" : ", ") + setting.key;
  return out;
}

// `subject` names the setting in an error: "FILE line 3: mail", "NIMBREL_MAIL_URL (mail)".
void set(AddressSetting& setting, std::string value, std::string origin, const std::string& subject) {
  if (!isUsableBaseUrl(value)) {
    throw AddressSettingError(subject + " is not an http or https URL ending in /: \"" + value + "\"");
  }
  setting.value = std::move(value);
  setting.origin = std::move(origin);
}

void readFile(std::vector<AddressSetting>& settings, const std::filesystem::path& file) {
  std::error_code error;
  if (file.empty() || !std::filesystem::exists(file, error)) return;
  const std::string name = file.string();
  if (std::filesystem::is_directory(file, error))
    throw AddressSettingError(name + ": is a folder, not a settings file");
  const auto size = std::filesystem::file_size(file, error);
  if (error) throw AddressSettingError(name + ": cannot be read (" + error.message() + ")");
  if (size > kLargestFile) throw AddressSettingError(name + ": larger than 64 KiB, not a settings file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AddressSettingError(name + ": cannot be read");
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = name + " line " + std::to_string(number);
    const std::string_view text = trimmed(line);
    if (text.empty() || text.front() == '#') continue;
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) throw AddressSettingError(where + ": expected \"key = value\"");
    const std::string key(trimmed(text.substr(0, equals)));
    const auto it =
        std::find_if(settings.begin(), settings.end(), [&](const AddressSetting& s) { return s.key == key; });
    if (it == settings.end()) {
      throw AddressSettingError(where + ": unknown key \"" + key + "\" (one of " + keyList(settings) + ")");
    }
    set(*it, std::string(trimmed(text.substr(equals + 1))), where, where + ": " + key);
  }
  if (in.bad()) throw AddressSettingError(name + ": cannot be read");
}

}  // namespace

std::vector<AddressSetting> resolveAddressSettings(
    std::vector<AddressSetting> settings, const std::filesystem::path& file,
    const std::function<std::optional<std::string>(const std::string& variable)>& environment) {
  for (auto& setting : settings) setting.origin = "compiled in";
  readFile(settings, file);
  for (auto& setting : settings) {
    auto value = environment(setting.variable);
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
    defaults.push_back({field.name, field.variable, compiledIn.*field.member, {}});
  }
  AddressSettings out;
  out.file = file;
  out.settings = resolveAddressSettings(std::move(defaults), file, environment);
  for (std::size_t i = 0; i < ServiceAddresses::fields().size(); ++i) {
    out.addresses.*ServiceAddresses::fields()[i].member = out.settings[i].value;
  }
  return out;
}

std::optional<std::string> processEnvironment(const std::string& variable) {
  const char* value = std::getenv(variable.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

AddressSettings AddressSettings::inForce() { return resolve(addressSettingsFile(), processEnvironment); }

std::filesystem::path addressSettingsFile() {
  const auto folder = platform::PreferencesStore::directory();
  return folder ? *folder / "addresses.conf" : std::filesystem::path();
}

bool isUsableBaseUrl(std::string_view url) {
  std::size_t host = 0;
  if (url.starts_with("http://")) {
    host = 7;
  } else if (url.starts_with("https://")) {
    host = 8;
  } else {
    return false;
  }
  return url.size() > host + 1 && url[host] != '/' && url.back() == '/' &&
         url.find_first_of(" \t\r\n\"<>\\") == std::string_view::npos;
}

}  // namespace tolvane
