// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "SecretApi.h"

#include "LoadedLibrary.h"

namespace tolvane::platform {

namespace {

// Fills each member of `api` by passing it to library.resolve together with the exported name it
// is looked up under, all through the one handle opened on kSecretLibrary, and hands back
// library.error() as the load result; the GLib names are looked up through that same handle.
std::string load(SecretApi& api) {
  LoadedLibrary library(kSecretLibrary);
  library.resolve(api.serviceGetSync, "secret_service_get_sync");
  library.resolve(api.serviceSearchSync, "secret_service_search_sync");
  library.resolve(api.collectionForAliasSync, "secret_collection_for_alias_sync");
  library.resolve(api.collectionGetLocked, "secret_collection_get_locked");
  library.resolve(api.itemCreateSync, "secret_item_create_sync");
  library.resolve(api.itemGetSecret, "secret_item_get_secret");
  library.resolve(api.itemGetLocked, "secret_item_get_locked");
  library.resolve(api.itemSetSecretSync, "secret_item_set_secret_sync");
  library.resolve(api.itemDeleteSync, "secret_item_delete_sync");
  library.resolve(api.valueNew, "secret_value_new");
  library.resolve(api.valueGet, "secret_value_get");
  library.resolve(api.valueUnref, "secret_value_unref");
  library.resolve(api.errorGetQuark, "secret_error_get_quark");
  library.resolve(api.errorFree, "g_error_free");
  library.resolve(api.dbusErrorQuark, "g_dbus_error_quark");
  library.resolve(api.ioErrorQuark, "g_io_error_quark");
  library.resolve(api.spawnErrorQuark, "g_spawn_error_quark");
  library.resolve(api.objectUnref, "g_object_unref");
  library.resolve(api.hashTableNewFull, "g_hash_table_new_full");
  library.resolve(api.hashTableInsert, "g_hash_table_insert");
  library.resolve(api.hashTableLookup, "g_hash_table_lookup");
  library.resolve(api.hashTableUnref, "g_hash_table_unref");
  library.resolve(api.strHash, "g_str_hash");
  library.resolve(api.strEqual, "g_str_equal");
  library.resolve(api.strDup, "g_strdup");
  library.resolve(api.free, "g_free");
  library.resolve(api.listFreeFull, "g_list_free_full");
  return library.error();
}

LoadedApi<SecretApi>& loaded() {
  // A function-local static is initialized only once, even when several threads make the first
  // call together, so every caller shares this one table; being allocated and never deleted, it
  // stays usable while the process exits.
  static auto* secret = new LoadedApi<SecretApi>(load);  // never destroyed, like the library
  return *secret;
}

}  // namespace

const SecretApi* secretApi() { return loaded().get(); }

// Reads the same once-loaded object as secretApi(), so the reason given here belongs to the null
// returned there.
const std::string& secretLoadError() { return loaded().error(); }

}  // namespace tolvane::platform
