// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/common/Container.h"

namespace nimbrel {

// Registers one screen module (view, router, presenter, interactor) in the container with the wiring
// every module shares:
//   view.presenter      <- the presenter
//   router.container    <- the container
//   presenter.view, .router, .interactor (or .interactorRef) <- the other three
//   interactor.presenter <- the presenter, held weakly by the interactor
//
// `Module` names the four classes and their protocols:
//   struct Module {
//     using View = ...;       using ViewProtocol = ...;
//     using Router = ...;     using RouterProtocol = ...;
//     using Presenter = ...;  using PresenterProtocol = ...;
//     using Interactor = ...; using InteractorProtocol = ...;
//     using PresenterFromInteractorProtocol = ...;
//   };
// and may add what only it needs, each an optional static function:
//   makeView(Resolver&), makePresenter(Resolver&), makeInteractor(Resolver&)  build the object
//                                                                            (default: make_shared)
//   completeInteractor(Resolver&, Interactor&)                              further dependencies
template <class Module>
void registerModule(const std::shared_ptr<Container>& container) {
  using View = typename Module::View;
  using Router = typename Module::Router;
  using Presenter = typename Module::Presenter;
  using Interactor = typename Module::Interactor;
  using ViewProtocol = typename Module::ViewProtocol;
  using RouterProtocol = typename Module::RouterProtocol;
  using PresenterProtocol = typename Module::PresenterProtocol;
  using InteractorProtocol = typename Module::InteractorProtocol;
  using PresenterFromInteractor = typename Module::PresenterFromInteractorProtocol;

  container
      ->registerService<ViewProtocol>([](Resolver& r) -> std::shared_ptr<ViewProtocol> {
        if constexpr (requires { Module::makeView(r); }) {
          return Module::makeView(r);
        } else {
          return std::make_shared<View>();
        }
      })
      .initCompleted([](Resolver& r, const std::shared_ptr<ViewProtocol>& instance) {
        if (auto view = std::dynamic_pointer_cast<View>(instance)) view->presenter = r.resolve<PresenterProtocol>();
      });

  container->registerService<RouterProtocol>([](Resolver&) { return std::make_shared<Router>(); })
      .initCompleted([container](Resolver&, const std::shared_ptr<RouterProtocol>& instance) {
        if (auto router = std::dynamic_pointer_cast<Router>(instance)) router->container = container;
      });

  container
      ->registerService<PresenterProtocol>([](Resolver& r) -> std::shared_ptr<PresenterProtocol> {
        if constexpr (requires { Module::makePresenter(r); }) {
          return Module::makePresenter(r);
        } else {
          return std::make_shared<Presenter>();
        }
      })
      .initCompleted([](Resolver& r, const std::shared_ptr<PresenterProtocol>& instance) {
        auto presenter = std::dynamic_pointer_cast<Presenter>(instance);
        if (!presenter) return;
        presenter->view = r.resolve<ViewProtocol>();
        presenter->router = r.resolve<RouterProtocol>();
        // The numbers screens keep their interactor under its own name.
        if constexpr (requires { presenter->interactorRef; }) {
          presenter->interactorRef = r.resolve<InteractorProtocol>();
        } else {
          presenter->interactor = r.resolve<InteractorProtocol>();
        }
      });

  container
      ->registerService<InteractorProtocol>([](Resolver& r) -> std::shared_ptr<InteractorProtocol> {
        if constexpr (requires { Module::makeInteractor(r); }) {
          return Module::makeInteractor(r);
        } else {
          return std::make_shared<Interactor>();
        }
      })
      .initCompleted([](Resolver& r, const std::shared_ptr<InteractorProtocol>& instance) {
        auto interactor = std::dynamic_pointer_cast<Interactor>(instance);
        if (!interactor) return;
        interactor->presenter = std::shared_ptr<PresenterFromInteractor>(r.resolve<PresenterProtocol>());
        if constexpr (requires { Module::completeInteractor(r, *interactor); }) {
          Module::completeInteractor(r, *interactor);
        }
      });
}

}  // namespace nimbrel
