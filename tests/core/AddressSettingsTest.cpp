// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/AddressSettings.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

namespace tolvane {
namespace {

std::vector<AddressSetting> defaults() {
  return {{"mail", "NIMBREL_MAIL_URL", "http://127.0.0.1:47805/api/v1/", ""},
          {"sim7", "NIMBREL_SIM7_URL", "http://127.0.0.1:47801/", ""}};
}

class AddressSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("address-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    file_ = folder_ / "addresses.conf";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  std::vector<AddressSetting> resolve(const std::map<std::string, std::string>& environment = {}) {
    return resolveAddressSettings(defaults(), file_, [&](const std::string& name) -> std::optional<std::string> {
      const auto it = environment.find(name);
      if (it == environment.end()) return std::nullopt;
      return it->second;
    });
  }

  std::filesystem::path folder_;
  std::filesystem::path file_;
};

TEST_F(AddressSettingsTest, CompiledInThenFileThenEnvironment) {
  auto settings = resolve();
  EXPECT_EQ(settings[0].value, "http://127.0.0.1:47805/api/v1/");
  EXPECT_EQ(settings[0].origin, "compiled in");

  write("# where the services are\n\n  mail =  https://mail.example.test/api/v1/  \r\nsim7=http://[::1]:8080/\n");
  settings = resolve();
  EXPECT_EQ(settings[0].value, "https://mail.example.test/api/v1/");
  EXPECT_EQ(settings[0].origin, file_.string() + " line 3");
  EXPECT_EQ(settings[1].value, "http://[::1]:8080/");

  settings = resolve({{"NIMBREL_MAIL_URL", "http://127.0.0.2:9/v1/"}, {"NIMBREL_SIM7_URL", ""}});
  EXPECT_EQ(settings[0].value, "http://127.0.0.2:9/v1/");
  EXPECT_EQ(settings[0].origin, "environment NIMBREL_MAIL_URL");
  EXPECT_EQ(settings[1].origin, file_.string() + " line 4") << "an empty variable sets nothing";
}

TEST_F(AddressSettingsTest, InvalidValuesNameTheKeyAndWhere) {
  struct Case {
    const char* file;
    std::map<std::string, std::string> environment;
    const char* mentions;
  } cases[] = {
      {"mial = http://x.test/\n", {}, "unknown key \"mial\" (one of mail, sim7)"},
      {"mail http://x.test/\n", {}, "line 1: expected \"key = value\""},
      {"\nmail = ftp://x.test/\n", {}, "line 2: mail is not an http or https URL ending in /"},
      {"mail = http://x.test/api\n", {}, "mail is not an http or https URL ending in /: \"http://x.test/api\""},
      {"mail = http:///\n", {}, "mail is not"},
      {"mail = http://x y.test/\n", {}, "mail is not"},
      {"", {{"NIMBREL_SIM7_URL", "javascript:alert(1)"}}, "NIMBREL_SIM7_URL (sim7) is not"},
  };
  for (const auto& c : cases) {
    write(c.file);
    try {
      resolve(c.environment);
      ADD_FAILURE() << "accepted: " << c.file;
    } catch (const AddressSettingError& error) {
      EXPECT_NE(std::string(error.what()).find(c.mentions), std::string::npos) << error.what();
    }
  }
}

TEST_F(AddressSettingsTest, EveryServiceAddressWithItsOrigin) {
  write("onlineSim = http://127.0.0.1:9/api/\nsim7Site = http://127.0.0.1:9/\n");
  const auto inForce = AddressSettings::resolve(file_, [](const std::string& name) -> std::optional<std::string> {
    if (name == "NIMBREL_MAIL_URL") return "http://127.0.0.1:10/mail/";
    if (name == "NIMBREL_ONLINESIM_URL") return "http://127.0.0.1:11/api/";  // beats the file
    return std::nullopt;
  });
  const ServiceAddresses compiledIn;
  EXPECT_EQ(inForce.addresses.mail, "http://127.0.0.1:10/mail/");
  EXPECT_EQ(inForce.addresses.onlineSim, "http://127.0.0.1:11/api/");
  EXPECT_EQ(inForce.addresses.sim7Site, "http://127.0.0.1:9/");
  EXPECT_EQ(inForce.addresses.sim7, compiledIn.sim7);
  ASSERT_EQ(inForce.settings.size(), ServiceAddresses::fields().size());
  std::map<std::string, std::string> origins;
  for (const auto& setting : inForce.settings) origins[setting.key] = setting.origin;
  EXPECT_EQ(origins["mail"], "environment NIMBREL_MAIL_URL");
  EXPECT_EQ(origins["onlineSim"], "environment NIMBREL_ONLINESIM_URL");
  EXPECT_EQ(origins["sim7Site"], file_.string() + " line 2");
  EXPECT_EQ(origins["sim7"], "compiled in");
  EXPECT_EQ(origins["receiveSms"], "compiled in");

  write("receiveSms = http://127.0.0.1:9/sms\n");
  try {
    AddressSettings::resolve(file_, [](const std::string&) { return std::nullopt; });
    ADD_FAILURE() << "accepted a URL without its closing /";
  } catch (const AddressSettingError& error) {
    EXPECT_NE(std::string(error.what()).find("line 1: receiveSms is not"), std::string::npos) << error.what();
  }
}

// Values that would fail on every request are refused when the settings are read, naming the key
// and what is wrong; a password in a value never shows in the message.
TEST_F(AddressSettingsTest, ValuesThatCannotWorkAreRefusedAtLoadWithoutShowingAPassword) {
  struct Case {
    std::string value;
    const char* mentions;
  } cases[] = {
      {"http://m\xC3\xBCnchen.test/", "not ASCII"},
      {"http://127.0.0.1:99999/", "port from 1 to 65535"},
      {"http://127.0.0.1:0/", "port from 1 to 65535"},
      {"http://127.0.0.1:/", "port from 1 to 65535"},
      {"http://127.0.0.1:8a/", "port from 1 to 65535"},
      {"http://[::1/", "IPv6"},
      {"http://x.test/#frag/", "query or fragment"},
      {"http://x.test/api?q=1/", "query or fragment"},
      {"http://x.test/" + std::string(70 * 1024, 'a') + "/", "longer than"},
      {"http://user:secret@x.test/api?q=1/", "query or fragment"},
      {"http://x.test\x01/", "not an http or https URL"},
  };
  for (const auto& c : cases) {
    try {
      resolve({{"NIMBREL_MAIL_URL", c.value}});
      ADD_FAILURE() << "accepted: " << c.value.substr(0, 60);
    } catch (const AddressSettingError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("NIMBREL_MAIL_URL (mail) is not"), std::string::npos) << message;
      EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
      EXPECT_EQ(message.find("secret"), std::string::npos) << message;
      EXPECT_LT(message.size(), 600u);
    }
  }
  // Still usable: a port, a user and password, an IPv6 host, an underscore in a host name.
  for (const char* good : {"http://127.0.0.1:65535/", "https://user:secret@x.test/api/", "http://[::1]:8080/v1/",
                           "http://my_host.test/", "https://xn--mnchen-3ya.test/"}) {
    EXPECT_NO_THROW(resolve({{"NIMBREL_MAIL_URL", good}})) << good;
  }
}

TEST(MaskedUrl, HidesThePasswordAndNothingElse) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://user:secret@x.test/api/", "http://user:***@x.test/api/"},
      {"https://user:p@ss:w@x.test:8080/", "https://user:***@x.test:8080/"},
      {"http://user@x.test/", "http://user@x.test/"},
      {"http://x.test/a@b:c/", "http://x.test/a@b:c/"},
      {"http://x.test/", "http://x.test/"},
      {"not a url", "not a url"},
  };
  for (const auto& [url, masked] : cases) EXPECT_EQ(maskedUrl(url), masked) << url;
}

// A settings file that is there but cannot be read is said so, never taken as no settings.
TEST_F(AddressSettingsTest, ADanglingOrLoopingLinkAsTheFileIsReported) {
  std::filesystem::create_symlink(folder_ / "nowhere.conf", file_);
  EXPECT_THROW(resolve(), AddressSettingError);
  std::filesystem::remove(file_);
  std::filesystem::create_symlink(file_, file_);  // a link to itself
  try {
    resolve();
    ADD_FAILURE() << "a looping link was taken as no settings";
  } catch (const AddressSettingError& error) {
    EXPECT_NE(std::string(error.what()).find("cannot be read"), std::string::npos) << error.what();
  }
  std::filesystem::remove(file_);
  EXPECT_NO_THROW(resolve()) << "no file at all is no settings";
}

TEST_F(AddressSettingsTest, AFolderOrAHugeFileIsRefused) {
  std::filesystem::create_directories(file_);
  EXPECT_THROW(resolve(), AddressSettingError);
  std::filesystem::remove(file_);
  write(std::string(100 * 1024, '#'));
  EXPECT_THROW(resolve(), AddressSettingError);
}

}  // namespace
}  // namespace tolvane
