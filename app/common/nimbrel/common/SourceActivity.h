// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QObject>
#include <map>

#include "tolvane/sources/ServerType.h"

namespace nimbrel {

// Which number sources a load of this application is asking right now. Every change says so
// with changed(), once the load has recorded the source's outcome in the sources' status store,
// so that a screen showing the sources can read them anew. Main thread only.
class SourceActivity : public QObject {
  Q_OBJECT

 public:
  static SourceActivity& shared();

  // A request to the source starts; ended() follows once its outcome is recorded.
  void began(tolvane::ServerType source);
  void ended(tolvane::ServerType source);
  bool isLoading(tolvane::ServerType source) const;

 signals:
  void changed();

 private:
  std::map<tolvane::ServerType, int> running_;  // requests under way per source
};

}  // namespace nimbrel
