/*
 * Holds one process-wide switch, off at start, behind a getter and a setter.
 */
#include "interaction_sdk/constants/steady_grasp.h"

namespace Kova_Interaction_Core {

namespace {
bool g_steadyGrasp = false;
}  // namespace

bool SteadyGrasp() {
  return g_steadyGrasp;
}

void SetSteadyGrasp(bool on) {
  g_steadyGrasp = on;
}

}  // namespace Kova_Interaction_Core
