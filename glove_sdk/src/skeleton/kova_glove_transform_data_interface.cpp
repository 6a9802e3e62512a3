/*
 * Republishes the bones of two hand models and the glove's sensor records under keys of its own.
 * OnWake publishes the instance and fills the sensor maps with default records, so lookups find an
 * entry before the first read. OnUpdate builds each bone map once, as soon as its hand is present,
 * and refreshes the records from the session manager. SetTransformData and Vibrate work on
 * request: one copies a bone's pose to another transform, the other forwards to the manager.
 */
#include "glove_sdk/skeleton/kova_glove_transform_data_interface.h"

#include <string>

#include "engine/log.h"
#include "glove_sdk/session/kova_manager_thread.h"
#include "glove_sdk/status/sensor_infor.h"

namespace KOVA {
namespace {

KOVASensorInfor ToRecord(const SensorInfor& s) {
  KOVASensorInfor r;
  r.SetEnergyValue(static_cast<int32_t>(s._energyValue));
  r.SetMagneticValue(static_cast<int32_t>(s._magneticValue));
  r.SetSignalValue(static_cast<int32_t>(s._signalValue));
  return r;
}

}  // namespace

void KOVA_Glove_TransformData_Interface::OnWake() {
  Instance = this;
  BuildSensors();
}

void KOVA_Glove_TransformData_Interface::OnUpdate() {
  BuildBoneMap(LeftHandBones, mLeftHand.get());
  BuildBoneMap(RightHandBones, mRightHand.get());
  SetSensorData();
}

// Key v takes HandBones[v + 1], so slot 0 is left out and HandBones must hold at least count + 1
// entries. An existing map is not rebuilt, so bones bound into HandBones later are not looked up
// again.
void KOVA_Glove_TransformData_Interface::BuildBoneMap(std::optional<BoneMap>& map,
                                                      const KOVA_InertiaInstance* hand) {
  if (map || hand == nullptr) return;
  map.emplace();
  const int count = static_cast<int>(EKova_Glove_TransformData_Bones::NumOfKOVABones);
  for (int v = 0; v < count; ++v) {
    (*map)[static_cast<EKova_Glove_TransformData_Bones>(v)] =
        hand->HandBones[static_cast<size_t>(v + 1)];
  }
}

void KOVA_Glove_TransformData_Interface::BuildSensors() {
  LeftHandBonesSensorInfor.clear();
  RightHandBonesSensorInfor.clear();
  VibrateSensorInfor.clear();
  for (int key = 1; key <= 6; ++key) {
    LeftHandBonesSensorInfor[static_cast<EKova_Glove_Sensor>(key)] = {};
    RightHandBonesSensorInfor[static_cast<EKova_Glove_Sensor>(key)] = {};
  }
  for (int key = 1; key <= 4; ++key) VibrateSensorInfor[key] = {};
}

void KOVA_Glove_TransformData_Interface::SetSensorData() {
  KOVA_Manager_Thread* manager = KOVA_Manager_Thread::Existing();
  // Without a manager the records keep their last values, or the defaults from BuildSensors.
  if (manager == nullptr) return;
  // One snapshot: read entry by entry, a worker read landing in between would give the frame
  // records from two different reads.
  const auto sensors = manager->sensorInfor().GetAll();
  // The snapshot holds the right glove at 0 to 5, the left at 6 to 11 and the vibration records at
  // 12 to 15. Each group is shifted to keys that start at 1: entry 6 becomes left key 1 and entry
  // 15 becomes vibration key 4.
  for (int i = 0; i <= 5; ++i) {
    RightHandBonesSensorInfor[static_cast<EKova_Glove_Sensor>(i + 1)] =
        ToRecord(sensors[size_t(i)]);
  }
  for (int i = 6; i <= 11; ++i) {
    LeftHandBonesSensorInfor[static_cast<EKova_Glove_Sensor>(i - 5)] = ToRecord(sensors[size_t(i)]);
  }
  for (int i = 12; i <= 15; ++i) VibrateSensorInfor[i - 11] = ToRecord(sensors[size_t(i)]);
}

// The pointer leads into the map itself: SetSensorData overwrites the record behind it, and
// BuildSensors invalidates it by clearing the map.
KOVASensorInfor* KOVA_Glove_TransformData_Interface::GetRumblerSensorInfor(int RumblerIndex) {
  if (RumblerIndex < 1 || RumblerIndex > 4) return nullptr;
  auto it = VibrateSensorInfor.find(RumblerIndex);
  return it == VibrateSensorInfor.end() ? nullptr : &it->second;
}

// Resolves both ends before writing, so a call with two bad indices logs both and moves nothing.
// An empty slot is treated like an index out of range.
void KOVA_Glove_TransformData_Interface::SetTransformData(
    const KOVA_InertiaInstance* handOriginal, std::vector<engine::Ref<engine::Transform>>& hands,
    int boneOriginalType, int boneType) {
  engine::Transform* target = nullptr;
  if (boneType >= 0 && static_cast<size_t>(boneType) < hands.size()) {
    target = hands[static_cast<size_t>(boneType)].get();
  }
  const engine::Transform* source = nullptr;
  if (handOriginal != nullptr && boneOriginalType >= 0 &&
      static_cast<size_t>(boneOriginalType) < handOriginal->HandBones.size()) {
    source = handOriginal->HandBones[static_cast<size_t>(boneOriginalType)].get();
  }
  if (target == nullptr) engine::Log::Error("boneType" + std::to_string(boneType));
  if (source == nullptr) engine::Log::Error("boneOriginalType" + std::to_string(boneOriginalType));
  if (target == nullptr || source == nullptr) return;
  target->SetPositionAndRotation(source->position(), source->rotation());
}

void KOVA_Glove_TransformData_Interface::Vibrate(int rumblerIndex, int vibrateLevel,
                                                 uint32_t duration, uint32_t times) {
  // With no manager the request is dropped without a message.
  if (KOVA_Manager_Thread* manager = KOVA_Manager_Thread::Existing()) {
    manager->Vibrate(rumblerIndex, vibrateLevel, duration, times);
  }
}

}  // namespace KOVA
