// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <libsecret/secret.h>

#include <string>

// The functions of libsecret, and of the GLib libraries it is built on, that the secure item
// store calls: from libsecret-1.so.0 opened when the process first uses the keychain
// (LoadedLibrary.h), never linked; GLib comes loaded with it. Each member has the type of the
// function whose name it carries without the secret_ or g_ prefix.
namespace tolvane::platform {

struct SecretApi {
  decltype(&::secret_service_get_sync) serviceGetSync = nullptr;
  decltype(&::secret_service_search_sync) serviceSearchSync = nullptr;
  decltype(&::secret_collection_for_alias_sync) collectionForAliasSync = nullptr;
  decltype(&::secret_collection_get_locked) collectionGetLocked = nullptr;
  decltype(&::secret_item_create_sync) itemCreateSync = nullptr;
  decltype(&::secret_item_get_secret) itemGetSecret = nullptr;
  decltype(&::secret_item_get_locked) itemGetLocked = nullptr;
  decltype(&::secret_item_set_secret_sync) itemSetSecretSync = nullptr;
  decltype(&::secret_item_delete_sync) itemDeleteSync = nullptr;
  decltype(&::secret_value_new) valueNew = nullptr;
  decltype(&::secret_value_get) valueGet = nullptr;
  decltype(&::secret_value_unref) valueUnref = nullptr;
  decltype(&::secret_error_get_quark) errorGetQuark = nullptr;
  // GLib, GObject and GIO.
  decltype(&::g_error_free) errorFree = nullptr;
  decltype(&::g_dbus_error_quark) dbusErrorQuark = nullptr;
  decltype(&::g_io_error_quark) ioErrorQuark = nullptr;
  decltype(&::g_spawn_error_quark) spawnErrorQuark = nullptr;
  decltype(&::g_object_unref) objectUnref = nullptr;
  decltype(&::g_hash_table_new_full) hashTableNewFull = nullptr;
  decltype(&::g_hash_table_insert) hashTableInsert = nullptr;
  decltype(&::g_hash_table_lookup) hashTableLookup = nullptr;
  decltype(&::g_hash_table_unref) hashTableUnref = nullptr;
  decltype(&::g_str_hash) strHash = nullptr;
  decltype(&::g_str_equal) strEqual = nullptr;
  decltype(&::g_strdup) strDup = nullptr;
  decltype(&::g_free) free = nullptr;
  decltype(&::g_list_free_full) listFreeFull = nullptr;
};

// The library's name, as the dynamic linker finds it.
inline constexpr const char* kSecretLibrary = "libsecret-1.so.0";

// The table, loaded once per process on the first call, from any thread; null when libsecret
// cannot be loaded, and secretLoadError() then says why.
const SecretApi* secretApi();
const std::string& secretLoadError();

}  // namespace tolvane::platform
