// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/NetworkManager/Request.h"

namespace tolvane {

std::optional<Request::RestType> Request::restTypeFromRawValue(int rawValue) {
  switch (rawValue) {
    case 0:
      return RestType::get;
    case 1:
      return RestType::post;
    default:
      return std::nullopt;
  }
}

const char* Request::methodText(RestType type) { return type == RestType::post ? "post" : "get"; }

}  // namespace tolvane
