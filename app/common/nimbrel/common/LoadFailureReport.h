// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <functional>
#include <memory>

#include "nimbrel/platform/MainQueue.h"
#include "tolvane/NetworkManager/LoadError.h"

namespace nimbrel {

// A handler for Tolvane's failure reports that hands each one to the presenter's loadDidFail on
// the main queue, while the presenter lives and `wanted` (checked there) says the load still
// counts. Tolvane reports a failure before the delivery it belongs to, so the presenter hears
// of it before the update that follows.
template <class Presenter>
tolvane::LoadErrorHandler reportToPresenter(std::weak_ptr<Presenter> presenter,
                                            std::function<bool()> wanted = nullptr) {
  return [presenter = std::move(presenter), wanted = std::move(wanted)](const tolvane::LoadError& error) {
    platform::MainQueue::async([presenter, wanted, error] {
      if (wanted && !wanted()) return;
      if (auto p = presenter.lock()) p->loadDidFail(error);
    });
  };
}

}  // namespace nimbrel
