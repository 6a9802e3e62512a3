/*
 * Counts forced canvas updates in a process-wide atomic; no layout work happens here.
 */
#include "engine/canvas.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> g_forceUpdates{0};
}

void Canvas::ForceUpdateCanvases() {
  ++g_forceUpdates;
}
int Canvas::forceUpdateCount() {
  return g_forceUpdates;
}

}  // namespace engine
