#pragma once
// The dynamically typed payload value of the internal message bus. A receiver asks for the kind
// it expects; a value of another kind reads as absent.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "engine/component.h"
#include "engine/physics/collision.h"
#include "interaction_sdk/message/kova_id_list.h"
#include "interaction_sdk/message/kova_interaction_enums.h"

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Item_Base;

using Kova_Item_List = std::vector<Kova_Glove_Interaction_Item_Base*>;

// Borrowed references only: the bus dispatches synchronously, so they outlive the call.
class MessageParam {
 public:
  MessageParam() = default;
  MessageParam(std::nullptr_t) {}
  MessageParam(int32_t v) : value_(v) {}
  MessageParam(bool v) : value_(v) {}
  MessageParam(EHandType v) : value_(v) {}
  MessageParam(engine::Component* v) : value_(v) {}
  MessageParam(engine::GameObject* v) : value_(v) {}
  MessageParam(const engine::Collision* v) : value_(v) {}
  MessageParam(Kova_Id_List* v) : value_(v) {}
  MessageParam(Kova_Item_List* v) : value_(v) {}

  bool absent() const { return std::holds_alternative<std::monostate>(value_); }
  std::optional<int32_t> AsInt() const { return GetValue<int32_t>(); }
  std::optional<bool> AsBool() const { return GetValue<bool>(); }
  std::optional<EHandType> AsHandType() const { return GetValue<EHandType>(); }
  // A component of type T (or derived from it); nullptr for anything else.
  template <class T>
  T* AsComponent() const {
    auto* c = Get<engine::Component*>();
    return c != nullptr && *c != nullptr ? dynamic_cast<T*>(*c) : nullptr;
  }
  engine::GameObject* AsGameObject() const {
    auto* o = Get<engine::GameObject*>();
    return o != nullptr ? *o : nullptr;
  }
  const engine::Collision* AsCollision() const {
    auto* c = Get<const engine::Collision*>();
    return c != nullptr ? *c : nullptr;
  }
  Kova_Id_List* AsIdList() const {
    auto* l = Get<Kova_Id_List*>();
    return l != nullptr ? *l : nullptr;
  }
  Kova_Item_List* AsItemList() const {
    auto* l = Get<Kova_Item_List*>();
    return l != nullptr ? *l : nullptr;
  }

 private:
  template <class T>
  const T* Get() const {
    return std::get_if<T>(&value_);
  }
  template <class T>
  std::optional<T> GetValue() const {
    if (auto* v = std::get_if<T>(&value_)) return *v;
    return std::nullopt;
  }

  std::variant<std::monostate, int32_t, bool, EHandType, engine::Component*, engine::GameObject*,
               const engine::Collision*, Kova_Id_List*, Kova_Item_List*>
      value_;
};

}  // namespace Kova_Interaction_Core
