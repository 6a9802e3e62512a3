#pragma once
// Scene-wide access to both hands' bones by name and to the sensor module values per sensor,
// plus vibration requests for the menu.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/transform.h"
#include "glove_sdk/skeleton/kova_inertia_instance.h"
#include "glove_sdk/status/kova_sensor_infor.h"

namespace KOVA {

// Engine thread only.
class KOVA_Glove_TransformData_Interface : public engine::Component {
 public:
  enum class EKova_Glove_Sensor : int32_t {
    Hand = 1,
    HandThumb = 2,
    HandIndex = 3,
    HandMiddle = 4,
    HandRing = 5,
    HandPinky = 6
  };

  // Value v names HandBones slot v + 1 (the forearm has no entry).
  enum class EKova_Glove_TransformData_Bones : int32_t {
    Hand = 0,
    HandThumb1,
    HandThumb2,
    HandThumb3,
    InHandIndex,
    HandIndex1,
    HandIndex2,
    HandIndex3,
    InHandMiddle,
    HandMiddle1,
    HandMiddle2,
    HandMiddle3,
    InHandRing,
    HandRing1,
    HandRing2,
    HandRing3,
    InHandPinky,
    HandPinky1,
    HandPinky2,
    HandPinky3,
    NumOfKOVABones
  };

  using BoneMap = std::map<EKova_Glove_TransformData_Bones, engine::Ref<engine::Transform>>;
  using SensorMap = std::map<EKova_Glove_Sensor, KOVASensorInfor>;

  // The last component that woke.
  static engine::Ref<KOVA_Glove_TransformData_Interface> Instance;

  // Bones of each hand by name; built once, the first frame its hand model is set.
  std::optional<BoneMap> LeftHandBones;
  std::optional<BoneMap> RightHandBones;
  SensorMap LeftHandBonesSensorInfor;
  SensorMap RightHandBonesSensorInfor;
  engine::Ref<KOVA_InertiaInstance> mLeftHand;        // set per scene
  engine::Ref<KOVA_InertiaInstance> mRightHand;       // set per scene
  std::map<int, KOVASensorInfor> VibrateSensorInfor;  // vibrators 1..4

  void OnWake() override;
  void OnUpdate() override;

  // Zeroed records for sensors 1..6 of each glove and vibrators 1..4.
  void BuildSensors();
  // Copies the session's sensor module values into the records (online is not copied).
  void SetSensorData();

  // nullptr until built.
  const BoneMap* GetLeftHandTransform() const { return LeftHandBones ? &*LeftHandBones : nullptr; }
  const BoneMap* GetRightHandTransform() const {
    return RightHandBones ? &*RightHandBones : nullptr;
  }
  SensorMap& GetLeftHandSensors() { return LeftHandBonesSensorInfor; }
  SensorMap& GetRightHandSensors() { return RightHandBonesSensorInfor; }
  // The record of vibrator 1..4; nullptr for any other index.
  KOVASensorInfor* GetRumblerSensorInfor(int RumblerIndex);

  // Copies the world position and rotation of handOriginal's bone `boneOriginalType` to
  // hands[boneType]. Logs "boneType<n>" when the target slot is empty and
  // "boneOriginalType<n>" when the source bone is missing, and then copies nothing.
  void SetTransformData(const KOVA_InertiaInstance* handOriginal,
                        std::vector<engine::Ref<engine::Transform>>& hands, int boneOriginalType,
                        int boneType);

  // The session manager's vibration request, when the manager exists.
  void Vibrate(int rumblerIndex, int vibrateLevel, uint32_t duration, uint32_t times);

 private:
  static void BuildBoneMap(std::optional<BoneMap>& map, const KOVA_InertiaInstance* hand);
};

// Defined here: a handle to the class needs the complete type.
inline engine::Ref<KOVA_Glove_TransformData_Interface> KOVA_Glove_TransformData_Interface::Instance;

}  // namespace KOVA
