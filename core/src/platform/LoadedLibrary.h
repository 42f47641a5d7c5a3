// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <mutex>
#include <string>

// A shared library opened at run time, when a process first needs it, instead of being linked:
// the HTTP client and the Secret Service client bring dozens of libraries of their own (TLS,
// Kerberos, LDAP, GLib, ...), and a process that never makes a request or touches the keychain
// (`tolvane --version`, `tolvane config`) should not pay for loading and relocating them.
//
// The library's symbols stay private to it (RTLD_LOCAL), it is never closed, and each function
// is looked up by its C name into a table of pointers of the declared type. A library that cannot
// be opened, or that lacks one of the functions, is unusable as a whole: error() then says why.
namespace tolvane::platform {

class LoadedLibrary {
 public:
  // Opens `name`, a shared object name such as "libcurl.so.4", searched for as the system's
  // dynamic linker searches for a linked library.
  explicit LoadedLibrary(const char* name);

  // Points `function` at the library's function `symbol`; on failure, leaves it null and makes
  // the library unusable.
  template <typename Function>
  void resolve(Function*& function, const char* symbol) {
    function = reinterpret_cast<Function*>(address(symbol));
  }

  bool usable() const { return error_.empty(); }
  // Why the library cannot be used, naming it; empty while it can.
  const std::string& error() const { return error_; }

 private:
  void* address(const char* symbol);

  std::string name_;
  void* handle_ = nullptr;
  std::string error_;
};

// A table of a library's functions (a struct of function pointers), filled once per process by
// the first caller, whichever thread that is, and kept until the process ends.
template <typename Api>
class LoadedApi {
 public:
  // `load` fills the table and returns why it cannot be used, or an empty text.
  explicit LoadedApi(std::string (*load)(Api&)) : load_(load) {}

  // The table; null when it cannot be used, and error() then says why.
  const Api* get() {
    std::call_once(once_, [this] { error_ = load_(api_); });
    return error_.empty() ? &api_ : nullptr;
  }
  const std::string& error() {
    get();
    return error_;
  }

 private:
  std::string (*load_)(Api&);
  std::once_flag once_;
  Api api_;
  std::string error_;
};

}  // namespace tolvane::platform
