// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/Container.h"

namespace nimbrel {

std::shared_ptr<void> Container::resolveKey(const Key& key) {
  auto found = registrations_.find(key);
  if (found == registrations_.end()) return nullptr;
  // Held for the whole resolution: a completion step may replace this very registration.
  std::shared_ptr<Registration> registration = found->second;

  if (registration->scope == ObjectScope::container && registration->stored) return registration->stored;
  if (registration->scope == ObjectScope::graph) {
    if (auto it = graph_.find(key); it != graph_.end()) return it->second;
  }

  struct Depth {
    Container& c;
    explicit Depth(Container& container) : c(container) { ++c.depth_; }
    ~Depth() {
      if (--c.depth_ == 0) c.graph_.clear();
    }
  } depth(*this);

  std::shared_ptr<void> instance = registration->factory(*this);
  if (!instance) return nullptr;
  if (registration->scope == ObjectScope::container) {
    // Only while the registration is still the current one: a replaced registration stores nothing.
    auto current = registrations_.find(key);
    if (current != registrations_.end() && current->second == registration) registration->stored = instance;
  } else {
    graph_[key] = instance;
  }
  if (registration->completion) registration->completion(*this, instance);
  return instance;
}

Assembler::Assembler(const std::vector<std::shared_ptr<Assembly>>& assemblies, std::shared_ptr<Container> container)
    : container_(std::move(container)) {
  for (const auto& assembly : assemblies) {
    if (assembly) assembly->assemble(*container_);
  }
}

}  // namespace nimbrel
