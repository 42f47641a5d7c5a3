// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "LoadedLibrary.h"

#include <dlfcn.h>

namespace tolvane::platform {

LoadedLibrary::LoadedLibrary(const char* name) : name_(name) {
  handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* reason = dlerror();  // kept per thread
    error_ = name_ + " cannot be loaded (" + (reason ? reason : "unknown error") + ")";
  }
}

void* LoadedLibrary::address(const char* symbol) {
  if (!handle_) return nullptr;
  // Searches the library and the libraries it depends on.
  void* found = dlsym(handle_, symbol);
  if (!found && error_.empty()) error_ = name_ + " cannot be used: it has no function " + symbol;
  return found;
}

}  // namespace tolvane::platform
