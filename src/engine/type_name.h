// Run-time type names: the full (namespace-qualified) and short names of a C++ type, which the
// registry and the singleton components use as their keys and node names.
//
//   TypeName::Full(typeid(GameConfig));   // "quorvel::GameConfig"
//   TypeName::Short(typeid(GameConfig));  // "GameConfig"
#pragma once

#include <string>
#include <typeinfo>

namespace quorvel::TypeName {

std::string Full(const std::type_info& type);
// The full name without its namespaces (and without template arguments' namespaces untouched).
std::string Short(const std::type_info& type);

}  // namespace quorvel::TypeName
