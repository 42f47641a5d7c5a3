// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane code: message texts in, one JSON array of codes out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/TestEnvironment.h"

namespace {

// Runs `tolvane code` with `input` on standard input; standard error is dropped.
nimbrel::test::CommandResult runCode(const std::string& input, const std::string& args = "") {
  const auto path = std::filesystem::temp_directory_path() / ("tolvane-code-" + std::to_string(::getpid()) + "-" +
                                                              std::to_string(std::hash<std::string>{}(input)));
  std::ofstream(path, std::ios::binary) << input;
  auto result =
      nimbrel::test::runCommand(std::string(TOLVANE_CLI) + " code " + args + " < '" + path.string() + "' 2>/dev/null");
  std::filesystem::remove(path);
  return result;
}

TEST(CodeCli, OneCodeOrNullPerMessageInOrder) {
  const std::string input =
      "\"Your Quillo code is 318274\"\n"
      "\"Your order #40218 has shipped.\"\n"
      "\n"
      "\"【千路】您的验证码为：482913，5分钟内有效。\"\r\n"
      "\"Code:\\n\\u0034\\u0038\\u0032\\u0031\"\n"
      "\"G-7986 is your Veldormail verification code.\"";  // no line feed at the end
  const auto run = runCode(input);
  ASSERT_EQ(run.status, 0);
  // The blank line is a message without a code: the output lines up with the input.
  EXPECT_EQ(nlohmann::json::parse(run.out),
            nlohmann::json::parse(R"(["318274", null, null, "482913", "4821", "7986"])"));
}

TEST(CodeCli, PlainTextLinesWithText) {
  const std::string input =
      "Your Quillo code is 318274\n"
      "\n"
      "   \t\n"
      "\"Code 4821\" is quoted text, not JSON\r\n"
      "Your order #40218 has shipped.\n"
      "G-7986 is your Veldormail verification code.";  // no line feed at the end
  const auto run = runCode(input, "--text");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::parse(R"(["318274", null, null, "4821", null, "7986"])"));
  // Without --text a plain line is refused, naming --text.
  const auto refused = nimbrel::test::runCommand("printf 'Your code is 1234\\n' | " + std::string(TOLVANE_CLI) +
                                                 " code 2>&1 >/dev/null");
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.out.find("line 1 of standard input is not a JSON string (--text reads plain lines)"),
            std::string::npos)
      << refused.out;
  // Blank input lines only: one null each.
  EXPECT_EQ(nlohmann::json::parse(runCode("\n\n", "--text").out), nlohmann::json::parse("[null, null]"));
  EXPECT_EQ(nlohmann::json::parse(runCode("\n \n").out), nlohmann::json::parse("[null, null]"));
}

TEST(CodeCli, NoInputGivesAnEmptyArray) {
  const auto run = runCode("");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::array());
}

TEST(CodeCli, ALineThatIsNoJsonStringFailsWithNothingPrinted) {
  for (const std::string input :
       {"Your code is 1234\n", "\"ok 1234\"\n{\"text\": \"1234\"}\n", "\"unterminated\n", "42\n", "\"\xFF\xFE\"\n"}) {
    const auto run = runCode(input);
    EXPECT_EQ(run.status, 2) << input;
    EXPECT_TRUE(run.out.empty()) << input;
  }
  EXPECT_EQ(runCode("\"1234\"\n", "extra").status, 2);
}

TEST(CodeCli, ALineOverTheCapFailsWithNothingPrinted) {
  const std::string big = "\"Your code is 482913 " + std::string(2u << 20, 'a') + "\"\n";
  const auto over = runCode("\"code 1234\"\n" + big);
  EXPECT_EQ(over.status, 2);
  EXPECT_TRUE(over.out.empty());
  // Endless input without a line feed ends at the cap too.
  const auto zeros = nimbrel::test::runCommand(std::string(TOLVANE_CLI) + " code < /dev/zero 2>/dev/null");
  EXPECT_EQ(zeros.status, 2);
  EXPECT_TRUE(zeros.out.empty());
  // A long line under the cap is read; only its start is searched.
  const auto under = runCode("\"Your code is 482913 " + std::string(500000, 'a') + "\"\n");
  ASSERT_EQ(under.status, 0);
  EXPECT_EQ(nlohmann::json::parse(under.out), nlohmann::json::parse(R"(["482913"])"));
}

// The text as the page had it gives the code the live commands and the app show.
TEST(CodeCli, LineBreaksSeparateWords) {
  const auto run = runCode("\"Code: 5913\\nValid for 5 minutes.\"\n\"Code: 139268\\nValid for 5 minutes.\"\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(nlohmann::json::parse(run.out), nlohmann::json::parse(R"(["5913", "139268"])"));
}

}  // namespace
