#pragma once

#include <cstdint>
#include <optional>

namespace Kova_Interaction_Core {

class Kova_Glove_Interaction_Item_Base;

// The flags of a simple item's object property.
struct Kova_Simple_Item_Flags {
  bool IsPinch = true;
  bool IsClap = true;
  bool IsLift = true;
  bool IsPinchInHand = true;
};

// What the hand decision and the judgement ask about simple items. The simple-object manager
// installs itself here while it exists; without one no id is a simple item.
class Kova_Simple_Item_Lookup {
 public:
  virtual ~Kova_Simple_Item_Lookup() = default;
  virtual Kova_Glove_Interaction_Item_Base* GetSimpleItem(int32_t id) const = 0;
  // The item's property flags, or nullopt when it carries no property.
  virtual std::optional<Kova_Simple_Item_Flags> GetFlags(
      const Kova_Glove_Interaction_Item_Base& item) const = 0;

  static Kova_Simple_Item_Lookup* Current() { return current_; }
  static void Install(Kova_Simple_Item_Lookup* lookup) { current_ = lookup; }
  // The simple item of the id, or nullptr (also while no manager exists).
  static Kova_Glove_Interaction_Item_Base* Find(int32_t id) {
    return current_ != nullptr ? current_->GetSimpleItem(id) : nullptr;
  }
  static std::optional<Kova_Simple_Item_Flags> Flags(const Kova_Glove_Interaction_Item_Base& item) {
    return current_ != nullptr ? current_->GetFlags(item) : std::nullopt;
  }

 private:
  static inline Kova_Simple_Item_Lookup* current_ = nullptr;
};

}  // namespace Kova_Interaction_Core
