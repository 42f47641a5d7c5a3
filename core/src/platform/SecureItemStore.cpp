// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "SecureItemStore.h"

#include <cstring>
#include <mutex>
#include <string_view>

#include <libsecret/secret.h>

#include "tolvane/platform/Utf8.h"

namespace tolvane::platform {

namespace {

// Our items carry this schema name, so a search never sees another program's secrets.
const SecretSchema* schema() {
  static const SecretSchema instance = [] {
    SecretSchema s{};
    s.name = "org.nimbrel.Tolvane.Item";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"class", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"acct", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[2] = {"svce", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[3] = {"srvr", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[4] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &instance;
}

// One operation at a time in this process: a lookup followed by an add must not interleave
// with another thread's add of the same item.
std::mutex& storeMutex() {
  static std::mutex mutex;
  return mutex;
}

struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() {
    if (error) g_error_free(error);
  }
};

OSStatus statusOf(const GError* error) {
  if (!error) return errSecIO;
  if (error->domain == SECRET_ERROR) {
    if (error->code == SECRET_ERROR_IS_LOCKED) return errSecInteractionNotAllowed;
    if (error->code == SECRET_ERROR_NO_SUCH_OBJECT) return errSecItemNotFound;
    if (error->code == SECRET_ERROR_ALREADY_EXISTS) return errSecDuplicateItem;
    return errSecIO;
  }
  // No bus, no service on it, or the service went away.
  if (error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR || error->domain == G_SPAWN_ERROR) {
    return errSecNotAvailable;
  }
  return errSecIO;
}

struct ServiceRef {
  SecretService* service = nullptr;
  ~ServiceRef() {
    if (service) g_object_unref(service);
  }
};

OSStatus connect(ServiceRef& ref) {
  ErrorHolder e;
  ref.service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &e.error);
  return ref.service ? errSecSuccess : errSecNotAvailable;
}

bool usableText(std::string_view text) { return isValidUtf8(text) && text.find('\0') == std::string_view::npos; }

struct Attributes {
  GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  ~Attributes() { g_hash_table_unref(table); }
};

// The match attributes of a query. A text that cannot be an attribute (not UTF-8, or holding a
// NUL that would cut it short and address another item) matches no item: lookups answer
// errSecItemNotFound and adds errSecParam.
enum class Match { usable, missingClass, unusableValue };

Match matchAttributes(const SecQuery& query, Attributes& out) {
  static constexpr const char* kKeys[] = {kSecClass, kSecAttrAccount, kSecAttrService, kSecAttrServer};
  for (const char* key : kKeys) {
    auto it = query.find(key);
    if (it == query.end()) continue;
    const auto* text = std::get_if<std::string>(&it->second);
    if (!text || !usableText(*text)) return Match::unusableValue;
    g_hash_table_insert(out.table, g_strdup(key), g_strdup(text->c_str()));
  }
  return query.count(kSecClass) ? Match::usable : Match::missingClass;
}

OSStatus lookupStatus(Match match) {
  return match == Match::missingClass    ? errSecParam
         : match == Match::unusableValue ? errSecItemNotFound
                                         : errSecSuccess;
}

bool flag(const SecQuery& query, const char* key) {
  auto it = query.find(key);
  if (it == query.end()) return false;
  const bool* value = std::get_if<bool>(&it->second);
  return value && *value;
}

struct ItemList {
  GList* items = nullptr;
  ~ItemList() { g_list_free_full(items, g_object_unref); }
};

OSStatus search(SecretService* service, const Attributes& attributes, SecretSearchFlags flags, ItemList& out) {
  ErrorHolder e;
  out.items = secret_service_search_sync(service, schema(), attributes.table, flags, nullptr, &e.error);
  if (e.error) return statusOf(e.error);
  return out.items ? errSecSuccess : errSecItemNotFound;
}

SecretValue* makeValue(const SecData& data) {
  return secret_value_new(data.bytes.data(), static_cast<gssize>(data.bytes.size()), "application/octet-stream");
}

}  // namespace

OSStatus SecureItemStore::copyMatching(const SecQuery& query, std::optional<SecData>* result) {
  if (result) result->reset();
  Attributes attributes;
  if (OSStatus s = lookupStatus(matchAttributes(query, attributes)); s != errSecSuccess) return s;
  const bool wantData = result && flag(query, kSecReturnData);
  std::lock_guard lock(storeMutex());
  ServiceRef ref;
  if (OSStatus s = connect(ref); s != errSecSuccess) return s;
  ItemList list;
  const auto flags = static_cast<SecretSearchFlags>(wantData ? SECRET_SEARCH_LOAD_SECRETS : SECRET_SEARCH_NONE);
  if (OSStatus s = search(ref.service, attributes, flags, list); s != errSecSuccess) return s;
  if (!wantData) return errSecSuccess;
  auto* item = static_cast<SecretItem*>(list.items->data);
  SecretValue* value = secret_item_get_secret(item);
  if (!value) return secret_item_get_locked(item) ? errSecInteractionNotAllowed : errSecDecode;
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  *result = SecData{std::string(bytes ? bytes : "", bytes ? length : 0)};
  secret_value_unref(value);
  return errSecSuccess;
}

OSStatus SecureItemStore::add(const SecQuery& query) {
  Attributes attributes;
  if (matchAttributes(query, attributes) != Match::usable) return errSecParam;
  auto dataIt = query.find(kSecValueData);
  const SecData* data = dataIt == query.end() ? nullptr : std::get_if<SecData>(&dataIt->second);
  const SecData empty;
  if (dataIt != query.end() && !data) return errSecParam;
  std::lock_guard lock(storeMutex());
  ServiceRef ref;
  if (OSStatus s = connect(ref); s != errSecSuccess) return s;
  {
    ItemList existing;
    OSStatus s = search(ref.service, attributes, SECRET_SEARCH_NONE, existing);
    if (s == errSecSuccess) return errSecDuplicateItem;
    if (s != errSecItemNotFound) return s;
  }
  ErrorHolder e;
  SecretCollection* collection = secret_collection_for_alias_sync(ref.service, SECRET_COLLECTION_DEFAULT,
                                                                  SECRET_COLLECTION_NONE, nullptr, &e.error);
  if (!collection) return e.error ? statusOf(e.error) : errSecNoDefaultKeychain;
  // Unlocking would prompt the user from a library call that may run on any thread; a locked
  // keyring is reported instead.
  if (secret_collection_get_locked(collection)) {
    g_object_unref(collection);
    return errSecInteractionNotAllowed;
  }
  std::string label = "Nimbrel";
  if (const char* account = static_cast<const char*>(g_hash_table_lookup(attributes.table, kSecAttrAccount))) {
    label += ": ";
    label += account;
  }
  SecretValue* value = makeValue(data ? *data : empty);
  SecretItem* item = secret_item_create_sync(collection, schema(), attributes.table, label.c_str(), value,
                                             SECRET_ITEM_CREATE_NONE, nullptr, &e.error);
  secret_value_unref(value);
  g_object_unref(collection);
  if (!item) return statusOf(e.error);
  g_object_unref(item);
  return errSecSuccess;
}

OSStatus SecureItemStore::update(const SecQuery& query, const SecQuery& attributesToUpdate) {
  Attributes attributes;
  if (OSStatus s = lookupStatus(matchAttributes(query, attributes)); s != errSecSuccess) return s;
  if (attributesToUpdate.size() != 1 || !attributesToUpdate.count(kSecValueData)) return errSecParam;
  const auto* data = std::get_if<SecData>(&attributesToUpdate.at(kSecValueData));
  if (!data) return errSecParam;
  std::lock_guard lock(storeMutex());
  ServiceRef ref;
  if (OSStatus s = connect(ref); s != errSecSuccess) return s;
  ItemList list;
  if (OSStatus s = search(ref.service, attributes, SECRET_SEARCH_ALL, list); s != errSecSuccess) return s;
  for (GList* node = list.items; node; node = node->next) {
    auto* item = static_cast<SecretItem*>(node->data);
    if (secret_item_get_locked(item)) return errSecInteractionNotAllowed;
    ErrorHolder e;
    SecretValue* value = makeValue(*data);
    const bool ok = secret_item_set_secret_sync(item, value, nullptr, &e.error);
    secret_value_unref(value);
    if (!ok) return statusOf(e.error);
  }
  return errSecSuccess;
}

OSStatus SecureItemStore::remove(const SecQuery& query) {
  Attributes attributes;
  if (OSStatus s = lookupStatus(matchAttributes(query, attributes)); s != errSecSuccess) return s;
  std::lock_guard lock(storeMutex());
  ServiceRef ref;
  if (OSStatus s = connect(ref); s != errSecSuccess) return s;
  ItemList list;
  if (OSStatus s = search(ref.service, attributes, SECRET_SEARCH_ALL, list); s != errSecSuccess) return s;
  for (GList* node = list.items; node; node = node->next) {
    ErrorHolder e;
    if (!secret_item_delete_sync(static_cast<SecretItem*>(node->data), nullptr, &e.error)) return statusOf(e.error);
  }
  return errSecSuccess;
}

}  // namespace tolvane::platform
