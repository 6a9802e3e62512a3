/* Compiled as C: the glove library header must stay valid C with the same layouts. */
#include <stddef.h>

#include "kova_glove.h"
#include "kova_sim_control.h"

_Static_assert(sizeof(GloveBVHData) == 676, "C layout of GloveBVHData");
_Static_assert(offsetof(GloveBVHData, data) == 36, "C layout of GloveBVHData");
_Static_assert(sizeof(SensorModulesOfDeviceStatus) == 260, "C layout of sensor modules");
_Static_assert(GM_RightGlove == 2 && DV_BothGloveAvailable == 4 && GCP_VPose == 5,
               "C enumeration values");
_Static_assert(sizeof(KovaSimHandPose) == 25 * sizeof(float), "C layout of the hand pose");

/* Referenced from the C++ layout test, so the check is linked into the test binary. */
size_t kova_abi_c_frame_size(void) { return sizeof(GloveBVHData); }
