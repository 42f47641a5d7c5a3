// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tolvane/support/StyledText.h"

namespace nimbrel {

// Mail markup to styled text for one widget of the mail screens. A small body is imported at
// once; a large one on the background queue, delivered on the main queue, so that one long mail
// never holds the window. A delivery for a widget that is gone, or that a newer import of the
// same widget replaced (a reused cell), is dropped. The last few large imports are kept, so that
// a widget configured again for the same body (a list measuring its rows once the text is there)
// gets it at once.
class MailBodyImporter {
 public:
  // Bodies up to this size take well under a frame to import.
  static constexpr std::size_t kImmediateBytes = 32 * 1024;
  static constexpr std::size_t kKeptImports = 16;

  using Completion = std::function<void(std::optional<tolvane::StyledText>)>;

  MailBodyImporter();

  // The start of `html` that is imported at once: at most kImmediateBytes, cut at a character.
  static std::string immediatePart(const std::string& html);

  // Calls `completion` on the main thread: before returning for a small body, later for a large
  // one. Answers whether it was called already.
  bool import(std::string html, Completion completion);

 private:
  struct State {
    std::uint64_t generation = 0;  // read and written on the main thread only
  };
  std::shared_ptr<State> state_;
};

}  // namespace nimbrel
