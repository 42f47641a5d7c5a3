// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/NetworkManager/Logger.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/Thread.h"

using tolvane::Logger;

namespace {

std::string captured(const std::function<void()>& body) {
  testing::internal::CaptureStdout();
  body();
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Logger, WritesTheExactLineOnTheMainThreadAndNothingForDebug) {
  Logger logger;
  EXPECT_EQ(captured([&] {
              logger.log(Logger::LogType::error, "Cannot send request", "NetworkManager/NetworkManager",
                         "createURLRequest(restType:method:headers:)", 41);
            }),
            "-- [error] thread: main file: NetworkManager function: createURLRequest(restType:method:headers:) "
            "line: 41 Cannot send request\n");
  EXPECT_EQ(captured([&] { logger.log(Logger::LogType::debug, "m", "f", "fn()", 1); }), "");
  EXPECT_EQ(captured([&] { logger.log(Logger::LogType::info, "m", "f", "fn()", 1); }),
            "-- [info] thread: main file: f function: fn() line: 1 m\n");
}

TEST(Logger, FileLabelIsTheLastNonEmptyPathPiece) {
  Logger logger;
  struct Case {
    const char* fileName;
    const char* label;
  };
  const Case cases[] = {
      {"NetworkManager/NetworkManager", "NetworkManager"},
      {"plain", "plain"},
      {"a/b/", "b"},
      {"", ""},
      {"///", "///"},
      {"/abs/path/File.swift", "File.swift"},
  };
  for (const auto& c : cases) {
    const auto line = logger.formatLine(Logger::LogType::info, "x", c.fileName, "f", 7);
    ASSERT_TRUE(line);
    EXPECT_EQ(*line, std::string("-- [info] thread: main file: ") + c.label + " function: f line: 7 x") << c.fileName;
  }
}

TEST(Logger, MessagesAreArgumentsNotFormats) {
  Logger logger;
  EXPECT_EQ(*logger.formatLine(Logger::LogType::info, "100% done %@ %i %s", "f", "g", -3),
            "-- [info] thread: main file: f function: g line: -3 100% done %@ %i %s");
}

TEST(Logger, OtherThreadsShowTheirNameOrAStableDescription) {
  Logger logger;
  std::string unnamed1, unnamed2, named, emptyNamed;
  std::thread([&] {
    unnamed1 = *logger.formatLine(Logger::LogType::info, "m", "f", "g", 1);
    unnamed2 = *logger.formatLine(Logger::LogType::info, "m", "f", "g", 1);
    tolvane::platform::setCurrentThreadName("worker.one");
    named = *logger.formatLine(Logger::LogType::info, "m", "f", "g", 1);
    tolvane::platform::setCurrentThreadName("");
    emptyNamed = *logger.formatLine(Logger::LogType::info, "m", "f", "g", 1);
  }).join();
  const std::string description = unnamed1.substr(0, unnamed1.find(" file:"));
  EXPECT_NE(description, "-- [info] thread: main");
  EXPECT_NE(description.find("<Thread tid="), std::string::npos);
  EXPECT_EQ(unnamed1, unnamed2);
  EXPECT_EQ(named, "-- [info] thread: worker.one file: f function: g line: 1 m");
  EXPECT_EQ(emptyNamed, "-- [info] thread:  file: f function: g line: 1 m");
}

TEST(Logger, LogTypeRawValues) {
  EXPECT_EQ(Logger::rawValue(Logger::LogType::info), "info");
  EXPECT_EQ(Logger::rawValue(Logger::LogType::debug), "debug");
  EXPECT_EQ(Logger::rawValue(Logger::LogType::error), "error");
  EXPECT_EQ(Logger::logTypeFromRawValue("error"), Logger::LogType::error);
  EXPECT_FALSE(Logger::logTypeFromRawValue("Error"));
  EXPECT_FALSE(Logger::logTypeFromRawValue(""));
}
