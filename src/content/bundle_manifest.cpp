#include "content/bundle_manifest.h"

#include <set>

namespace quorvel {

void BundleManifest::AddBundle(std::string name, std::vector<std::string> directDependencies) {
  auto [it, added] = mDependencies.insert_or_assign(name, std::move(directDependencies));
  if (added) mBundles.push_back(std::move(name));
}

const std::vector<std::string>* BundleManifest::GetDirectDependencies(std::string_view bundleName) const {
  auto it = mDependencies.find(bundleName);
  return it == mDependencies.end() ? nullptr : &it->second;
}

std::vector<std::string> BundleManifest::GetAllDependencies(std::string_view bundleName) const {
  std::vector<std::string> all;
  std::set<std::string, std::less<>> seen{std::string(bundleName)};
  // Breadth first over `all` itself: it is both the result and the queue. The name is a copy because
  // visiting appends to `all`.
  auto visit = [&](const std::string name) {
    if (const auto* direct = GetDirectDependencies(name))
      for (const std::string& dependency : *direct)
        if (seen.insert(dependency).second) all.push_back(dependency);
  };
  visit(std::string(bundleName));
  for (std::size_t next = 0; next < all.size(); ++next) visit(all[next]);
  return all;
}

}  // namespace quorvel
