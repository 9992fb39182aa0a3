#pragma once
// An allocator whose vectors do not zero-fill the elements they grow by: the
// decoded samples (hundreds of MB) are overwritten at once, and zero-filling
// first would touch every page twice.
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace sonavue {

template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
  static_assert(std::is_trivially_default_constructible_v<T>);

 public:
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };

  DefaultInitAllocator() = default;
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

  // Growing leaves the new elements as they are; values given are stored.
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

}  // namespace sonavue
