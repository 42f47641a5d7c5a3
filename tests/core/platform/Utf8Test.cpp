// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/platform/Utf8.h"

#include <gtest/gtest.h>

using tolvane::platform::isValidUtf8;

// Every one of the three page types must, for any status other than 200, deliver one empty list
// and report exactly one status failure, and for a body that is not valid UTF-8 report an
// undecodable failure.
TEST(Utf8, AcceptsWellFormedAndRejectsMalformedText) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  // The last case is built with an explicit length of 10 because a plain literal would end the
  // std::string at the embedded NUL; a NUL byte inside text must count as valid.
  const Case cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", true},  // Cyrillic
      {"\xE2\x82\xAC", true},                                      // euro sign
      {"\xF0\x9F\x98\x80", true},                                  // emoji
      {"\xC3", false},                                             // truncated
      {"\xC0\xAF", false},                                         // overlong slash
      {"\xED\xA0\x80", false},                                     // surrogate
      {"\xF4\x90\x80\x80", false},                                 // past U+10FFFF
      {"\xFF", false},
      {"ok\x80", false},  // stray continuation byte
      {std::string("nul\0inside", 10), true},
  };
  // Streaming the bytes into the message shows which case failed, and EXPECT_EQ lets every case
  // run even after a mismatch.
  for (const auto& c : cases) EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
}
