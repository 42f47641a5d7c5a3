// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/NetworkManager/LoadError.h"

namespace tolvane {

// Gives each kind its lower-case name.
const char* kindName(LoadErrorKind kind) {
  switch (kind) {
    case LoadErrorKind::transport:
      return "transport";
    case LoadErrorKind::status:
      return "status";
    case LoadErrorKind::undecodable:
      return "undecodable";
    case LoadErrorKind::empty:
      return "empty";
    case LoadErrorKind::timeout:
      return "timeout";
    case LoadErrorKind::storage:
      return "storage";
  }
  // A value that matches no enumerator is named "transport".
  return "transport";
}

}  // namespace tolvane
