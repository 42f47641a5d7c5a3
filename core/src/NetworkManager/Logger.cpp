// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/NetworkManager/Logger.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/Thread.h"

namespace tolvane {

namespace {

// Fills a printf-style format whose %@ take texts and %i whole numbers. The arguments are
// inserted as they are, so a percent sign inside a message stays a percent sign.
struct FormatArg {
  std::string text;
};

std::string fill(const std::string& format, const std::vector<FormatArg>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == '@' || format[i + 1] == 'i')) {
      if (next < args.size()) out += args[next++].text;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// The last component of a path ("a/b/NetworkManager.cpp" -> "NetworkManager.cpp"); a trailing
// slash names the folder before it.
std::string fileLabel(const std::string& fileName) {
  std::filesystem::path path(fileName);
  if (!path.has_filename()) path = path.parent_path();
  const std::string last = path.filename().string();
  return last.empty() ? fileName : last;
}

}  // namespace

std::string Logger::rawValue(LogType type) {
  switch (type) {
    case LogType::info:
      return "info";
    case LogType::debug:
      return "debug";
    case LogType::error:
      return "error";
  }
  return "info";
}

std::optional<Logger::LogType> Logger::logTypeFromRawValue(std::string_view rawValue) {
  if (rawValue == "info") return LogType::info;
  if (rawValue == "debug") return LogType::debug;
  if (rawValue == "error") return LogType::error;
  return std::nullopt;
}

Logger::Logger() : tagFormat("thread: %@ file: %@ function: %@ line: %i"), logFormat("-- [%@] %@ %@") {}

std::optional<std::string> Logger::formatLine(LogType type, const std::string& message, const std::string& fileName,
                                              const std::string& functionName, int functionLine) const {
  if (type == LogType::debug) return std::nullopt;
  std::string thread;
  if (platform::isMainThread()) {
    thread = "main";
  } else if (auto name = platform::currentThreadName()) {
    thread = *name;
  } else {
    thread = platform::currentThreadDescription();
  }
  const std::string tag =
      fill(tagFormat, {{thread}, {fileLabel(fileName)}, {functionName}, {std::to_string(functionLine)}});
  return fill(logFormat, {{rawValue(type)}, {tag}, {message}});
}

void Logger::log(LogType type, const std::string& message, const std::string& fileName, const std::string& functionName,
                 int functionLine) const {
  auto line = formatLine(type, message, fileName, functionName, functionLine);
  if (!line) return;
  line->push_back('\n');
  // One write per line, so lines from several threads never interleave.
  std::fwrite(line->data(), 1, line->size(), stdout);
  std::fflush(stdout);
}

}  // namespace tolvane
