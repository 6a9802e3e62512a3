/*
 * Keeps a hand's bound bones and the source that drives it: each update looks for a source until
 * one is set, and bone lookups answer null outside the bound range.
 */
#include "glove_sdk/skeleton/kova_instance.h"

#include "glove_sdk/session/kova_manager_thread.h"

namespace KOVA {

void KOVA_Instance::OnUpdate() {
  BaseUpdate();
}

void KOVA_Instance::BaseUpdate() {
  KOVA_Manager_Thread* manager = KOVA_Manager_Thread::Existing();
  if (manager != nullptr && m_BindSource == nullptr) m_BindSource = &manager->GetKOVASource();
}

int KOVA_Instance::AutoBindBones(Hand type) {
  return KOVA_Bones::Bind(m_Root.get(), HandBones, m_Prefix, type);
}

engine::Transform* KOVA_Instance::GetBoneTransform(Bones bone) const {
  const auto i = static_cast<int32_t>(bone);
  if (i < 0 || i >= static_cast<int32_t>(HandBones.size())) return nullptr;
  return HandBones[static_cast<size_t>(i)].get();
}

void KOVA_Instance::SetBindSource(KOVA_Source* source) {
  // The first source wins: once set, neither this call nor BaseUpdate() replaces it.
  if (m_BindSource == nullptr) m_BindSource = source;
}

}  // namespace KOVA
