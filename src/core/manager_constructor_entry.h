// ManagerConstructorEntry: one named factory of a manager constructor. The application's own table
// (the product's ApplicationManagerConstructors) is where ManagerCenter looks a constructor up by
// name: C++ has no reflection, so the table stands for "the classes of the application".
//
//   ManagerConstructorEntry::Require<QuorvelManagerConstructor>("QuorvelManagerConstructor")
//
// Require<T> refuses at compile time a T whose parameterless constructor is public; Of<T> records
// what T lacks, so ManagerCenter can report it at run time.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

#include "core/i_manager_constructor.h"

namespace quorvel {

// Grants the registry access to a manager constructor's non-public parameterless constructor;
// a constructor class declares `friend struct ManagerConstructorAccess;`.
struct ManagerConstructorAccess {
  template <class T>
  static T* Create() { return new T(); }
};

struct ManagerConstructorEntry {
  std::string_view name;
  bool hasNonPublicConstructor{false};
  bool implementsInterface{false};
  std::function<std::unique_ptr<IManagerConstructor>()> create;

  template <class T>
  static ManagerConstructorEntry Of(std::string_view name) {
    ManagerConstructorEntry e;
    e.name = name;
    e.hasNonPublicConstructor = !std::is_default_constructible_v<T>;
    e.implementsInterface = std::is_base_of_v<IManagerConstructor, T>;
    if constexpr (std::is_base_of_v<IManagerConstructor, T>)
      e.create = [] { return std::unique_ptr<IManagerConstructor>(ManagerConstructorAccess::Create<T>()); };
    return e;
  }

  template <class T>
  static ManagerConstructorEntry Require(std::string_view name) {
    static_assert(!std::is_default_constructible_v<T>, "a manager constructor needs a non-public parameterless constructor");
    static_assert(std::is_base_of_v<IManagerConstructor, T>, "a manager constructor implements IManagerConstructor");
    return Of<T>(name);
  }
};

}  // namespace quorvel
