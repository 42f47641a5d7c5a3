// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/UrlOpener.h"

#include <QDesktopServices>

namespace nimbrel::platform {

namespace {
// A function-local static, so the handler exists from first use. An empty handler means the
// desktop's is used.
UrlOpener::Handler& handler() {
  static UrlOpener::Handler h;
  return h;
}
}  // namespace

// Invalid or relative URLs are refused with false before any handler sees them. A set handler
// decides alone and the desktop is never asked.
bool UrlOpener::open(const QUrl& url) {
  if (!url.isValid() || url.isRelative()) return false;
  if (handler()) return handler()(url);
  return QDesktopServices::openUrl(url);
}

void UrlOpener::setHandlerForTesting(Handler h) { handler() = std::move(h); }

}  // namespace nimbrel::platform
