#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

// Identity of a callback entry's operation: a member-function pointer or a string key.
class CallbackKey {
 public:
  CallbackKey() = default;
  template <class C, class R, class... A>
  CallbackKey(R (C::*op)(A...)) : type_(&typeid(op)) {
    static_assert(sizeof(op) <= sizeof(bytes_), "member pointer too large");
    std::memcpy(bytes_.data(), &op, sizeof(op));
  }
  template <class C, class R, class... A>
  CallbackKey(R (C::*op)(A...) const) : type_(&typeid(op)) {
    static_assert(sizeof(op) <= sizeof(bytes_), "member pointer too large");
    std::memcpy(bytes_.data(), &op, sizeof(op));
  }
  CallbackKey(std::string_view name) : name_(name) {}
  CallbackKey(const char* name) : name_(name) {}

  friend bool operator==(const CallbackKey& a, const CallbackKey& b) {
    bool sameType = a.type_ == b.type_ || (a.type_ && b.type_ && *a.type_ == *b.type_);
    return sameType && a.bytes_ == b.bytes_ && a.name_ == b.name_;
  }

 private:
  const std::type_info* type_ = nullptr;
  std::array<unsigned char, 32> bytes_{};
  std::string name_;
};

// An ordered list of callbacks (an event / delegate). Entries are matched by (receiver,
// operation); adding the same pair twice calls it twice, Remove takes out the last one added.
// Adding or removing during Invoke is safe and counts from the next invocation: an invocation
// calls exactly the entries present when it began. Invoke allocates nothing.
// Not thread-safe: one thread (the engine thread) uses a list; copies share entries until changed.
// A change to entries that no copy or invocation shares is made in place, so registering is
// amortised constant time; shared entries are copied first, which keeps every snapshot as it was.
template <class... Args>
class CallbackList {
 public:
  using Function = std::function<void(Args...)>;

  // receiver->*op(args...). The receiver must stay alive while registered.
  template <class T, class C, class R, class... A>
  requires std::is_base_of_v<C, T>
  void Add(T* receiver, R (C::*op)(A...)) {
    C* target = receiver;
    Append(Identity(receiver), CallbackKey(op),
           [target, op](Args... args) { (target->*op)(std::forward<Args>(args)...); });
  }
  template <class T, class C, class R, class... A>
  requires std::is_base_of_v<C, T>
  bool Remove(T* receiver, R (C::*op)(A...)) { return Erase(Identity(receiver), CallbackKey(op)); }
  // The same for const operations.
  template <class T, class C, class R, class... A>
  requires std::is_base_of_v<C, T>
  void Add(T* receiver, R (C::*op)(A...) const) {
    const C* target = receiver;
    Append(Identity(receiver), CallbackKey(op),
           [target, op](Args... args) { (target->*op)(std::forward<Args>(args)...); });
  }
  template <class T, class C, class R, class... A>
  requires std::is_base_of_v<C, T>
  bool Remove(T* receiver, R (C::*op)(A...) const) {
    return Erase(Identity(receiver), CallbackKey(op));
  }
  // A function registered under (receiver, key); receiver may be nullptr.
  void Add(const void* receiver, CallbackKey key, Function f) {
    Append(receiver, std::move(key), std::move(f));
  }
  bool Remove(const void* receiver, const CallbackKey& key) { return Erase(receiver, key); }
  template <class T>
  void Add(T* receiver, CallbackKey key, Function f) {
    Append(Identity(receiver), std::move(key), std::move(f));
  }
  template <class T>
  bool Remove(T* receiver, const CallbackKey& key) {
    return Erase(Identity(receiver), key);
  }
  // Removes every entry of `receiver`.
  void RemoveAll(const void* receiver);
  template <class T>
  void RemoveAll(T* receiver) {
    RemoveAll(Identity(receiver));
  }
  void Clear() { entries_.reset(); }

  bool Contains(const void* receiver, const CallbackKey& key) const;
  size_t size() const { return entries_ ? entries_->size() : 0; }
  bool empty() const { return size() == 0; }

  // Calls the entries in order. An exception from an entry propagates (the rest are skipped).
  void Invoke(Args... args) const {
    std::shared_ptr<const Entries> snapshot = entries_;  // keeps this invocation's entries
    if (!snapshot) return;
    for (const auto& e : *snapshot) e->function(args...);
  }
  void operator()(Args... args) const { Invoke(std::forward<Args>(args)...); }

  // Calls the entries of two lists as one list would, in the order they were registered across
  // both (a bus that keeps some receivers apart by what they listen for calls them with the
  // rest in their usual order). Each list's entries are those present when the call began.
  static void InvokeMerged(const CallbackList& a, const CallbackList& b, Args... args) {
    std::shared_ptr<const Entries> x = a.entries_, y = b.entries_;
    const size_t nx = x ? x->size() : 0, ny = y ? y->size() : 0;
    for (size_t i = 0, j = 0; i < nx || j < ny;) {
      if (j == ny || (i < nx && (*x)[i]->order < (*y)[j]->order)) {
        (*x)[i++]->function(args...);
      } else {
        (*y)[j++]->function(args...);
      }
    }
  }

 private:
  struct Entry {
    const void* receiver;
    CallbackKey key;
    Function function;
    uint64_t order;  // registrations of this list type, counted from the start of the process
  };
  static inline std::atomic<uint64_t> registrations_{0};
  using Entries = std::vector<std::shared_ptr<const Entry>>;

  // A receiver is identified by the address of its complete object, so that a pointer to a base
  // and a pointer to the derived object name the same receiver.
  template <class T>
  static const void* Identity(T* receiver) {
    if constexpr (std::is_polymorphic_v<T>) {
      return receiver ? dynamic_cast<const void*>(receiver) : nullptr;
    } else {
      return receiver;
    }
  }

  // The entries to change: in place when nothing else holds them, otherwise a copy that
  // replaces them here (a snapshot keeps the old ones).
  Entries& Writable() {
    if (!entries_) {
      entries_ = std::make_shared<Entries>();
    } else if (entries_.use_count() != 1) {
      entries_ = std::make_shared<Entries>(*entries_);
    } else {
      // The count was read alone: the release of the last other holder happens before this.
      std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *entries_;
  }
  void Append(const void* receiver, CallbackKey key, Function f) {
    auto entry = std::make_shared<const Entry>(
        Entry{receiver, std::move(key), std::move(f),
              registrations_.fetch_add(1, std::memory_order_relaxed)});
    Writable().push_back(std::move(entry));
  }
  bool Erase(const void* receiver, const CallbackKey& key) {
    if (!entries_) return false;
    for (size_t i = entries_->size(); i-- > 0;) {
      const Entry& e = *(*entries_)[i];
      if (e.receiver == receiver && e.key == key) {
        Entries& list = Writable();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    }
    return false;
  }

  // Shared with the copies and the invocations under way; changed in place only when not.
  std::shared_ptr<Entries> entries_;
};

template <class... Args>
void CallbackList<Args...>::RemoveAll(const void* receiver) {
  if (!entries_) return;
  std::erase_if(Writable(), [receiver](const auto& e) { return e->receiver == receiver; });
}

template <class... Args>
bool CallbackList<Args...>::Contains(const void* receiver, const CallbackKey& key) const {
  if (!entries_) return false;
  for (const auto& e : *entries_) {
    if (e->receiver == receiver && e->key == key) return true;
  }
  return false;
}

}  // namespace engine
