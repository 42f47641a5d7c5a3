// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace nimbrel {

// How long a resolved instance is kept.
enum class ObjectScope {
  container,  // stored in the registration: every resolution returns the same instance
  graph,      // shared only within one top-level resolution
};

class Container;
using Resolver = Container;

// A small dependency container. A registration is keyed by a type (and an optional name); it has
// a factory, an optional completion step and a scope. Resolving runs the factory, stores the
// instance as the scope says and then runs the completion step, so that a completion can resolve
// the instance being completed. Registering a key again replaces its registration (and drops what
// it stored). Resolving an unregistered key yields nullptr. Main thread only.
class Container : public std::enable_shared_from_this<Container> {
 public:
  template <class Service>
  class Entry;

  explicit Container(ObjectScope defaultScope = ObjectScope::graph) : defaultScope_(defaultScope) {}
  static std::shared_ptr<Container> make(ObjectScope defaultScope = ObjectScope::graph) {
    return std::make_shared<Container>(defaultScope);
  }
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  template <class Service>
  Entry<Service> registerService(std::function<std::shared_ptr<Service>(Resolver&)> factory,
                                 const std::string& name = {});

  template <class Service>
  std::shared_ptr<Service> resolve(const std::string& name = {});

  template <class Service>
  bool isRegistered(const std::string& name = {}) const {
    return registrations_.count(Key{std::type_index(typeid(Service)), name}) != 0;
  }

  ObjectScope defaultScope() const { return defaultScope_; }

  // Drops every registration and what it stored. Registrations may form cycles through the
  // container (a router holds it); this breaks them, for an orderly shutdown.
  void removeAll() {
    auto dropped = std::move(registrations_);
    registrations_.clear();
    graph_.clear();
    dropped.clear();
  }

 private:
  using Key = std::pair<std::type_index, std::string>;
  struct Registration {
    std::function<std::shared_ptr<void>(Resolver&)> factory;
    std::function<void(Resolver&, const std::shared_ptr<void>&)> completion;
    ObjectScope scope;
    std::shared_ptr<void> stored;
  };

  std::shared_ptr<void> resolveKey(const Key& key);

  ObjectScope defaultScope_;
  std::map<Key, std::shared_ptr<Registration>> registrations_;
  std::map<Key, std::shared_ptr<void>> graph_;  // instances of the resolution under way
  int depth_ = 0;
};

// Changes one registration after it was made.
template <class Service>
class Container::Entry {
 public:
  Entry& initCompleted(std::function<void(Resolver&, const std::shared_ptr<Service>&)> completion) {
    if (auto r = registration_.lock()) {
      r->completion = [completion = std::move(completion)](Resolver& resolver, const std::shared_ptr<void>& instance) {
        if (completion) completion(resolver, std::static_pointer_cast<Service>(instance));
      };
    }
    return *this;
  }
  Entry& inObjectScope(ObjectScope scope) {
    if (auto r = registration_.lock()) r->scope = scope;
    return *this;
  }

 private:
  friend class Container;
  explicit Entry(std::weak_ptr<Registration> registration) : registration_(std::move(registration)) {}
  std::weak_ptr<Registration> registration_;
};

template <class Service>
Container::Entry<Service> Container::registerService(std::function<std::shared_ptr<Service>(Resolver&)> factory,
                                                     const std::string& name) {
  auto registration = std::make_shared<Registration>();
  registration->factory = [factory = std::move(factory)](Resolver& resolver) -> std::shared_ptr<void> {
    return factory ? std::shared_ptr<void>(factory(resolver)) : nullptr;
  };
  registration->scope = defaultScope_;
  const Key key{std::type_index(typeid(Service)), name};
  // The replaced registration (and what it stored) is dropped after the new one is in place, so
  // destructors that run meanwhile see a consistent container.
  std::shared_ptr<Registration> replaced = std::move(registrations_[key]);
  registrations_[key] = registration;
  graph_.erase(key);
  replaced.reset();
  return Entry<Service>(registration);
}

template <class Service>
std::shared_ptr<Service> Container::resolve(const std::string& name) {
  return std::static_pointer_cast<Service>(resolveKey(Key{std::type_index(typeid(Service)), name}));
}

// A unit of registrations.
class Assembly {
 public:
  virtual ~Assembly() = default;
  virtual void assemble(Container& container) = 0;
};

// Lets each assembly register in one container and offers that container as the resolver.
class Assembler {
 public:
  Assembler(const std::vector<std::shared_ptr<Assembly>>& assemblies, std::shared_ptr<Container> container);
  Resolver& resolver() const { return *container_; }
  const std::shared_ptr<Container>& container() const { return container_; }

 private:
  std::shared_ptr<Container> container_;
};

}  // namespace nimbrel
