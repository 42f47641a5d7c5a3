// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The dependency container and the module convention, on a small probe module built exactly as
// the screens' configurators build theirs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "nimbrel/platform/ScreenController.h"
#include "nimbrel/common/Container.h"

namespace nimbrel {
namespace {

// The trace is set only while a ModuleTest runs, so note records nothing in the other tests that
// use these types.
std::vector<std::string>* trace = nullptr;
void note(const std::string& s) {
  if (trace != nullptr) trace->push_back(s);
}

class ProbeViewProtocol {
 public:
  virtual ~ProbeViewProtocol() = default;
};
class ProbePresenterFromViewProtocol {
 public:
  virtual ~ProbePresenterFromViewProtocol() = default;
};
class ProbePresenterFromInteractorProtocol {
 public:
  virtual ~ProbePresenterFromInteractorProtocol() = default;
};
// One presenter object serves both narrower faces. The view sees it as
// ProbePresenterFromViewProtocol and the interactor as ProbePresenterFromInteractorProtocol, and
// it is registered once, under ProbePresenterProtocol.
class ProbePresenterProtocol : public ProbePresenterFromViewProtocol, public ProbePresenterFromInteractorProtocol {};
class ProbeInteractorProtocol {
 public:
  virtual ~ProbeInteractorProtocol() = default;
};
class ProbeRouterProtocol {
 public:
  virtual ~ProbeRouterProtocol() = default;
};

// The tests below expect destroying this view to print "--- deinit ProbeView" followed by a
// newline on standard output.
class ProbeView : public platform::ScreenController, public ProbeViewProtocol {
 public:
  ProbeView() : platform::ScreenController("ProbeView") { note("view"); }
  // The view owns its presenter, while the presenter refers back to the view weakly, and the
  // interactor refers to the presenter weakly. So the module forms no ownership cycle, and
  // dropping the view can free all of it.
  std::shared_ptr<ProbePresenterFromViewProtocol> presenter;
};
class ProbePresenter : public ProbePresenterProtocol {
 public:
  ProbePresenter() { note("presenter"); }
  std::weak_ptr<ProbeViewProtocol> view;
  std::shared_ptr<ProbeInteractorProtocol> interactor;
  std::shared_ptr<ProbeRouterProtocol> router;
};
class ProbeInteractor : public ProbeInteractorProtocol {
 public:
  ProbeInteractor() { note("interactor"); }
  std::weak_ptr<ProbePresenterFromInteractorProtocol> presenter;
};
class ProbeRouter : public ProbeRouterProtocol {
 public:
  ProbeRouter() { note("router"); }
  // The router holds the container strongly, and a container-scope container holds the router.
  // That cycle is why TearDown calls removeAll.
  std::shared_ptr<Container> container;
};

// Registration order does not matter: each initCompleted resolves what it needs, so resolving one
// member builds the rest. For example, resolving the view runs the view factory, then its
// completion, which pulls in the presenter, whose completion gets back the view already being
// completed, then the router and the interactor.
void registerProbe(const std::shared_ptr<Container>& container) {
  container->registerService<ProbeViewProtocol>([](Resolver&) { return std::make_shared<ProbeView>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<ProbeViewProtocol>& instance) {
        note("view completed");
        // The cast yields null if a factory returned another type, and then nothing is wired.
        if (auto v = std::dynamic_pointer_cast<ProbeView>(instance)) v->presenter = r.resolve<ProbePresenterProtocol>();
      });
  container->registerService<ProbeRouterProtocol>([](Resolver&) { return std::make_shared<ProbeRouter>(); })
      .initCompleted([container](Resolver&, const std::shared_ptr<ProbeRouterProtocol>& instance) {
        if (auto router = std::dynamic_pointer_cast<ProbeRouter>(instance)) router->container = container;
      });
  container->registerService<ProbePresenterProtocol>([](Resolver&) { return std::make_shared<ProbePresenter>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<ProbePresenterProtocol>& instance) {
        note("presenter completed");
        if (auto p = std::dynamic_pointer_cast<ProbePresenter>(instance)) {
          p->view = r.resolve<ProbeViewProtocol>();
          p->router = r.resolve<ProbeRouterProtocol>();
          p->interactor = r.resolve<ProbeInteractorProtocol>();
        }
      });
  container->registerService<ProbeInteractorProtocol>([](Resolver&) { return std::make_shared<ProbeInteractor>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<ProbeInteractorProtocol>& instance) {
        note("interactor completed");
        if (auto i = std::dynamic_pointer_cast<ProbeInteractor>(instance))
          i->presenter = r.resolve<ProbePresenterProtocol>();
      });
}

class ModuleTest : public testing::Test {
 protected:
  // Each test gets its own steps vector, so traces never carry over between tests.
  void SetUp() override { trace = &steps; }
  void TearDown() override {
    trace = nullptr;
    container->removeAll();  // the routers hold the container
  }
  std::vector<std::string> steps;
  // With container scope, each registration keeps the instance it made, so later resolves of the
  // same type return it.
  std::shared_ptr<Container> container = Container::make(ObjectScope::container);
};

TEST_F(ModuleTest, ResolvingTheViewBuildsTheWholeModuleInOrder) {
  registerProbe(container);
  auto view = std::dynamic_pointer_cast<ProbeView>(container->resolve<ProbeViewProtocol>());
  ASSERT_TRUE(view);
  // The router has no completion note because its completion only stores the container.
  EXPECT_EQ(steps, (std::vector<std::string>{"view", "view completed", "presenter", "presenter completed", "router",
                                             "interactor", "interactor completed"}));
  auto presenter = std::dynamic_pointer_cast<ProbePresenter>(view->presenter);
  ASSERT_TRUE(presenter);
  // The presenter's view is the view being completed, not a second one.
  EXPECT_EQ(presenter->view.lock(), std::static_pointer_cast<ProbeViewProtocol>(view));
  auto interactor = std::dynamic_pointer_cast<ProbeInteractor>(presenter->interactor);
  ASSERT_TRUE(interactor);
  EXPECT_EQ(std::dynamic_pointer_cast<ProbePresenter>(interactor->presenter.lock()), presenter);
  EXPECT_EQ(std::dynamic_pointer_cast<ProbeRouter>(presenter->router)->container, container);
}

// A second resolve of either type returns the stored instance, and the presenter built while
// resolving the view holds that same interactor.
TEST_F(ModuleTest, PerContainerRegistrationsReturnTheLiveInstances) {
  registerProbe(container);
  auto view = container->resolve<ProbeViewProtocol>();
  auto interactor = container->resolve<ProbeInteractorProtocol>();
  EXPECT_EQ(container->resolve<ProbeInteractorProtocol>(), interactor);
  EXPECT_EQ(container->resolve<ProbeViewProtocol>(), view);
  EXPECT_EQ(
      std::dynamic_pointer_cast<ProbePresenter>(std::dynamic_pointer_cast<ProbeView>(view)->presenter)->interactor,
      interactor);
}

// first is weak, so the container was the view's only owner. Registering again drops that
// instance, which prints the deinit line during the call. oldInteractor is still held here, so the
// inequality shows that a new one was built.
TEST_F(ModuleTest, RegisteringAgainBuildsANewModuleAndTheOldViewGoesWhenDropped) {
  registerProbe(container);
  std::weak_ptr<ProbeViewProtocol> first = container->resolve<ProbeViewProtocol>();
  auto oldInteractor = container->resolve<ProbeInteractorProtocol>();
  const std::string out = test::captureStdout([&] { registerProbe(container); });
  EXPECT_EQ(out, "--- deinit ProbeView\n");
  EXPECT_TRUE(first.expired());
  auto second = container->resolve<ProbeViewProtocol>();
  ASSERT_TRUE(second);
  EXPECT_NE(container->resolve<ProbeInteractorProtocol>(), oldInteractor);
}

// Re-registering drops only the container's reference. The view goes, and prints, when its last
// outside owner lets go.
TEST_F(ModuleTest, AViewStillShownOutlivesItsReplacedRegistration) {
  registerProbe(container);
  auto shown = container->resolve<ProbeViewProtocol>();  // a navigation stack holds it
  EXPECT_EQ(test::captureStdout([&] { registerProbe(container); }), "");
  EXPECT_EQ(test::captureStdout([&] { shown.reset(); }), "--- deinit ProbeView\n");
}

TEST(Container, UnregisteredTypesYieldNothing) {
  auto container = Container::make();
  EXPECT_EQ(container->resolve<ProbeViewProtocol>(), nullptr);
  EXPECT_FALSE(container->isRegistered<ProbeViewProtocol>());
  // A factory that returns nullptr resolves to nullptr. A name that was never registered also
  // resolves to nullptr.
  container->registerService<ProbeRouterProtocol>([](Resolver&) { return nullptr; });
  EXPECT_EQ(container->resolve<ProbeRouterProtocol>(), nullptr);
  EXPECT_EQ(container->resolve<ProbeRouterProtocol>("named"), nullptr);
}

// Graph scope shares one Leaf across both resolve calls inside one factory run, while each
// top-level resolve builds a new graph.
TEST(Container, GraphScopeSharesInstancesWithinOneResolutionOnly) {
  struct Leaf {};
  struct Pair {
    std::shared_ptr<Leaf> a, b;
  };
  auto container = Container::make(ObjectScope::graph);
  container->registerService<Leaf>([](Resolver&) { return std::make_shared<Leaf>(); });
  container->registerService<Pair>([](Resolver& r) {
    auto p = std::make_shared<Pair>();
    p->a = r.resolve<Leaf>();
    p->b = r.resolve<Leaf>();
    return p;
  });
  auto first = container->resolve<Pair>();
  auto second = container->resolve<Pair>();
  EXPECT_EQ(first->a, first->b);
  EXPECT_NE(first->a, second->a);
  EXPECT_NE(first, second);
}

TEST(Container, ScopeCanBeSetPerRegistrationAndNamesAreSeparateKeys) {
  struct Service {
    int id;
  };
  auto container = Container::make(ObjectScope::graph);
  int made = 0;
  // This registration overrides the container's graph default with container scope, so two
  // resolves share one instance and made stays at 1.
  container->registerService<Service>([&](Resolver&) { return std::make_shared<Service>(Service{++made}); })
      .inObjectScope(ObjectScope::container);
  // A named registration is a separate key and does not replace the unnamed one.
  container->registerService<Service>([&](Resolver&) { return std::make_shared<Service>(Service{100}); }, "other");
  EXPECT_EQ(container->resolve<Service>(), container->resolve<Service>());
  EXPECT_EQ(made, 1);
  EXPECT_EQ(container->resolve<Service>("other")->id, 100);
}

TEST(Container, TheAssemblerLetsEachUnitRegisterInItsContainer) {
  struct Marker {};
  struct Unit : Assembly {
    void assemble(Container& c) override {
      c.registerService<Marker>([](Resolver&) { return std::make_shared<Marker>(); });
    }
  };
  // Each unit's assemble runs against the container, and the assembler's resolver then sees what
  // it registered.
  Assembler assembler({std::make_shared<Unit>()}, Container::make());
  EXPECT_TRUE(assembler.resolver().resolve<Marker>());
}

}  // namespace
}  // namespace nimbrel
