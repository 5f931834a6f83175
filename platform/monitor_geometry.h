// File: platform/monitor_geometry.h
// Choosing among a desktop's monitors, for the backends' monitorAt (backend.h). Header only,
// so that a backend's parts use it without the platform core.
#pragma once

#include "platform/types.h"

namespace platform {

// Of `count` (at least 1) monitors, the one that holds `point`, else the nearest to it.
inline RECT nearestMonitor(const RECT* monitors, int count, POINT point) {
  const RECT* nearest = &monitors[0];
  long long best = -1;
  for (int i = 0; i < count; ++i) {
    const RECT& m = monitors[i];
    const long long dx = point.x < m.left ? m.left - point.x : point.x >= m.right ? point.x - m.right + 1 : 0;
    const long long dy = point.y < m.top ? m.top - point.y : point.y >= m.bottom ? point.y - m.bottom + 1 : 0;
    const long long distance = dx * dx + dy * dy;
    if (best < 0 || distance < best) {
      best = distance;
      nearest = &m;
    }
  }
  return *nearest;
}

}  // namespace platform
