#pragma once
// Class-wide values (a class's registered `instance`, its counters) belong to one run of the game, so
// the engine owns them: two engines in one process never share them, and a new engine starts from the
// values' own initialisers without any reset. A class declares them as a nested `ClassValues` struct
// (or names one declared elsewhere, so a lower folder can read them without the class); the table makes
// each struct on first use. Rejected: C++ statics with a registered reset, which one process can hold
// only once.

#include <cstdint>
#include <memory>
#include <vector>

namespace convoy {

class ClassValueTable {
 public:
  // By the values type, so a class and code that only knows its values struct reach the same values.
  template <class T>
  typename T::ClassValues& get() {
    using V = typename T::ClassValues;
    const uint32_t i = index_of<V>();
    if (i >= slots_.size()) slots_.resize(i + 1);
    if (!slots_[i]) slots_[i] = std::make_unique<Typed<V>>();
    return static_cast<Typed<V>&>(*slots_[i]).value;
  }
  // Drops every class's values (teardown, before the objects they may refer to go).
  void clear() { slots_.clear(); }

 private:
  struct Holder {
    virtual ~Holder() = default;
  };
  template <class V>
  struct Typed : Holder {
    V value{};
  };
  // One dense index per values type for the whole program: an identity, not state of a run.
  static uint32_t next_index();
  template <class V>
  static uint32_t index_of() {
    static const uint32_t index = next_index();
    return index;
  }
  std::vector<std::unique_ptr<Holder>> slots_;
};

}  // namespace convoy
