// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

class QAbstractScrollArea;

namespace nimbrel::platform {

// Replaces the area's desktop scroll bar (arrow buttons, a track of its own colour, a strip of
// the width) with a thin bar drawn over the content at the right edge, as phones show it. The
// area's own vertical scroll bar keeps the range and the value; the overlay follows it.
void installOverlayScrollBar(QAbstractScrollArea* area);

}  // namespace nimbrel::platform
