// A growing ring buffer of T for one producer and one consumer.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace KOVA {

// Slots are used first-in first-out. While the buffer has fewer than MaxCapacity slots it
// triples whenever two or fewer slots are free; once it has MaxCapacity slots or more it no
// longer grows and is not thinned: when it is full, writes are refused until the reader frees
// a slot. The read and write indices are plain fields, so one instance serves one producer and
// one consumer only under the caller's own lock; the surplus, loop and count values have locks
// of their own.
template <class T>
class RingBuff {
 public:
  enum class ERingOffPositionStatue : int32_t { EEmpty = 0, EUse = 1 };
  // Merge function for a thinning pass; kept for callers, this buffer never thins.
  using DelegateAndFrame = std::function<T(T, T)>;

  static inline int MaxCapacity = 256;
  static inline int MaxCapacity_blance = 5;
  static inline int OffsetShrink = 3;

  std::vector<T> m_array;
  std::vector<ERingOffPositionStatue> m_IsEmpty;
  int DataEnd = -1;  // index of the last slot
  int Capacity = 0;  // slot count
  DelegateAndFrame m_DelegateAndFrame;

  int SurplusCapacity() {
    std::lock_guard lock(_LockSurplusCapacity);
    return m_SurplusCapacity;
  }
  void SetSurplusCapacity(int v) {
    std::lock_guard lock(_LockSurplusCapacity);
    m_SurplusCapacity = v;
  }
  int Loop() {
    std::lock_guard lock(_Lockloop);
    return mloop;
  }
  void SetLoop(int v) {
    std::lock_guard lock(_Lockloop);
    mloop = v;
  }
  int DataCount() {
    std::lock_guard lock(_LockDataCount);
    return m_DataCount;
  }
  void SetDataCount(int v) {
    std::lock_guard lock(_LockDataCount);
    m_DataCount = v;
  }
  int DataRead() const { return m_DataRead; }
  void SetDataRead(int v) { m_DataRead = v; }
  int DataWrite() const { return m_DataWrite; }
  void SetDataWrite(int v) { m_DataWrite = v; }

  void Init(int capacity) {
    if (capacity < 0) capacity = 0;
    m_array.assign(static_cast<size_t>(capacity), T{});
    m_IsEmpty.assign(static_cast<size_t>(capacity), ERingOffPositionStatue::EEmpty);
    SetDataCount(0);
    m_DataRead = 0;
    m_DataWrite = 0;
    DataEnd = capacity - 1;
    SetSurplusCapacity(capacity);
    SetLoop(0);
    Capacity = capacity;
  }

  // Appends `add` empty slots at the end of the slot list. When the writer has wrapped
  // behind the reader, the stored elements are first laid out again from slot 0 in their
  // order, so that the new slots follow the newest element and can all be used.
  void ExtendCapacity(int add) {
    if (m_array.empty() && Capacity == 0) return;  // never initialised
    if (add <= 0) return;
    if (Loop() == 1) Unwrap();
    Capacity += add;
    DataEnd += add;
    SetSurplusCapacity(SurplusCapacity() + add);
    m_array.resize(m_array.size() + static_cast<size_t>(add), T{});
    m_IsEmpty.resize(m_IsEmpty.size() + static_cast<size_t>(add), ERingOffPositionStatue::EEmpty);
  }

  bool WriteData(const T& inValue) {
    if (Capacity > 0 && Capacity < MaxCapacity && SurplusCapacity() <= 2)
      ExtendCapacity(2 * Capacity);
    if (!Inside(m_DataWrite)) return false;
    const int loop = Loop();
    if (loop > 1 || (loop == 1 && m_DataWrite >= m_DataRead)) return false;  // full
    for (int step = 0; m_IsEmpty[Index(m_DataWrite)] == ERingOffPositionStatue::EUse; ++step) {
      if (step >= Capacity) return false;
      AdvanceWrite();
      if (Loop() == 1 && m_DataWrite >= m_DataRead) return false;
    }
    m_array[Index(m_DataWrite)] = inValue;
    m_IsEmpty[Index(m_DataWrite)] = ERingOffPositionStatue::EUse;
    SetDataCount(DataCount() + 1);
    SetSurplusCapacity(SurplusCapacity() - 1);
    AdvanceWrite();
    return true;
  }

  // Hands out the oldest element. With one element or none stored it reports nothing.
  bool ReadData(T& outValue) {
    outValue = T{};
    if (DataCount() <= 1 || !Inside(m_DataRead)) return false;
    const int loop = Loop();
    if (loop >= 2) return false;
    // Loop 1 with equal indices is a full buffer, which can be read.
    if (loop == 1 && m_DataWrite > m_DataRead) return false;
    if (loop == 0 && m_DataRead >= m_DataWrite) return false;
    for (int step = 0; m_IsEmpty[Index(m_DataRead)] == ERingOffPositionStatue::EEmpty; ++step) {
      if (step >= Capacity) return false;
      AdvanceRead();
    }
    m_IsEmpty[Index(m_DataRead)] = ERingOffPositionStatue::EEmpty;
    outValue = m_array[Index(m_DataRead)];
    m_array[Index(m_DataRead)] = T{};
    SetDataCount(DataCount() - 1);
    SetSurplusCapacity(SurplusCapacity() + 1);
    AdvanceRead();
    return true;
  }

  // Moves the used slots of [start, end] together at the start of that range, keeping their
  // order, and marks the freed slots at its end empty. Meant for a range that lies wholly
  // inside the stored elements; indices and counts are left as they are.
  void CleanEmpty(int start, int end) {
    if (start < 0) start = 0;
    if (end > DataEnd) end = DataEnd;
    int to = start;
    for (int from = start; from <= end; ++from) {
      if (m_IsEmpty[Index(from)] != ERingOffPositionStatue::EUse) continue;
      if (from != to) {
        m_array[Index(to)] = std::move(m_array[Index(from)]);
        m_array[Index(from)] = T{};
        m_IsEmpty[Index(to)] = ERingOffPositionStatue::EUse;
        m_IsEmpty[Index(from)] = ERingOffPositionStatue::EEmpty;
      }
      ++to;
    }
  }

 private:
  // Moves the stored elements, oldest first, to slots 0..n-1: read 0, write n, loop 0.
  void Unwrap() {
    std::vector<T> array(m_array.size(), T{});
    std::vector<ERingOffPositionStatue> state(m_IsEmpty.size(), ERingOffPositionStatue::EEmpty);
    int n = 0;
    int i = m_DataRead;
    for (int step = 0; step < Capacity; ++step) {
      if (m_IsEmpty[Index(i)] == ERingOffPositionStatue::EUse) {
        array[Index(n)] = std::move(m_array[Index(i)]);
        state[Index(n)] = ERingOffPositionStatue::EUse;
        ++n;
      }
      i = i == DataEnd ? 0 : i + 1;
    }
    m_array = std::move(array);
    m_IsEmpty = std::move(state);
    m_DataRead = 0;
    m_DataWrite = n;
    SetLoop(0);
  }
  bool Inside(int i) const {
    return i >= 0 && i <= DataEnd && i < static_cast<int>(m_array.size());
  }
  static size_t Index(int i) { return static_cast<size_t>(i); }
  void AdvanceWrite() {
    if (++m_DataWrite > DataEnd) {
      m_DataWrite = 0;
      SetLoop(Loop() + 1);
    }
  }
  void AdvanceRead() {
    if (++m_DataRead > DataEnd) {
      m_DataRead = 0;
      SetLoop(Loop() - 1);
    }
  }

  std::mutex _LockSurplusCapacity;
  int m_SurplusCapacity = 0;  // free slots (under _LockSurplusCapacity)
  std::mutex _LockDataRead;   // not used: the read index is a plain field
  int m_DataRead = 0;         // read index
  std::mutex _LockDataWrite;  // not used: the write index is a plain field
  int m_DataWrite = 0;        // write index
  std::mutex _Lockloop;
  int mloop = 0;  // laps the writer is ahead of the reader (under _Lockloop)
  std::mutex _LockDataCount;
  int m_DataCount = 0;  // stored elements (under _LockDataCount)
};

}  // namespace KOVA
