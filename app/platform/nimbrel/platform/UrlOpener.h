// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QUrl>
#include <functional>

namespace nimbrel::platform {

// Opens an external link with the desktop's handler. Tests replace the handler so that nothing
// outside the process is started.
class UrlOpener {
 public:
  static bool open(const QUrl& url);
  using Handler = std::function<bool(const QUrl&)>;
  // An empty handler restores the desktop's.
  static void setHandlerForTesting(Handler handler);
};

}  // namespace nimbrel::platform
