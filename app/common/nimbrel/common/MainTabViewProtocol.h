// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

namespace nimbrel {

// The tab shell's screen, as the feature modules may know it: the shell registers its view under
// this key, and a module that dims the whole window (the mail reader on older systems) resolves it
// without depending on the shell.
class MainTabViewProtocol {
 public:
  virtual ~MainTabViewProtocol() = default;
};

}  // namespace nimbrel
