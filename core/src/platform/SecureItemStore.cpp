// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "SecureItemStore.h"

#include <cstring>
#include <mutex>
#include <string_view>

#include "SecretApi.h"
#include "tolvane/platform/Utf8.h"

namespace tolvane::platform {

namespace {

// Our items carry this schema name, so a search never sees another program's secrets.
const SecretSchema* schema() {
  // Built once on first use; the attribute names are the very texts of kSecClass, kSecAttrAccount,
  // kSecAttrService and kSecAttrServer, so the hash-table keys that matchAttributes inserts line
  // up with the schema's attributes.
  static const SecretSchema instance = [] {
    SecretSchema s{};
    s.name = "org.nimbrel.Tolvane.Item";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0] = {"class", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {"acct", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[2] = {"svce", SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[3] = {"srvr", SECRET_SCHEMA_ATTRIBUTE_STRING};
    // An entry with a null name ends libsecret's attribute list.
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

// Frees the GError when the scope ends, so every early return releases it; statusOf reads the
// error while the holder is still alive.
struct ErrorHolder {
  const SecretApi& api;
  GError* error = nullptr;
  ~ErrorHolder() {
    if (error) api.errorFree(error);
  }
};

// A null error gives errSecIO. For example, a libsecret error with code
// SECRET_ERROR_NO_SUCH_OBJECT gives errSecItemNotFound, and any error in the D-Bus, IO or spawn
// domain gives errSecNotAvailable.
OSStatus statusOf(const SecretApi& api, const GError* error) {
  if (!error) return errSecIO;
  if (error->domain == api.errorGetQuark()) {
    if (error->code == SECRET_ERROR_IS_LOCKED) return errSecInteractionNotAllowed;
    if (error->code == SECRET_ERROR_NO_SUCH_OBJECT) return errSecItemNotFound;
    if (error->code == SECRET_ERROR_ALREADY_EXISTS) return errSecDuplicateItem;
    return errSecIO;
  }
  // No bus, no service on it, or the service went away.
  if (error->domain == api.dbusErrorQuark() || error->domain == api.ioErrorQuark() ||
      error->domain == api.spawnErrorQuark()) {
    return errSecNotAvailable;
  }
  return errSecIO;
}

struct ServiceRef {
  const SecretApi& api;
  SecretService* service = nullptr;
  ~ServiceRef() {
    if (service) api.objectUnref(service);
  }
};

// The error is freed unread: any failure to reach the service answers errSecNotAvailable, whatever
// its domain.
OSStatus connect(ServiceRef& ref) {
  ErrorHolder e{ref.api};
  ref.service = ref.api.serviceGetSync(SECRET_SERVICE_NONE, nullptr, &e.error);
  return ref.service ? errSecSuccess : errSecNotAvailable;
}

bool usableText(std::string_view text) { return isValidUtf8(text) && text.find('\0') == std::string_view::npos; }

// Keys and values are both released with g_free when the table goes, so every insert must hand
// over strDup copies; copying is deleted because two owners would unref the one table twice.
struct Attributes {
  explicit Attributes(const SecretApi& secret)
      : api(secret), table(api.hashTableNewFull(api.strHash, api.strEqual, api.free, api.free)) {}
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  ~Attributes() { api.hashTableUnref(table); }

  const SecretApi& api;
  GHashTable* table;
};

// The match attributes of a query. A text that cannot be an attribute (not UTF-8, or holding a
// NUL that would cut it short and address another item) matches no item: lookups answer
// errSecItemNotFound and adds errSecParam.
enum class Match { usable, missingClass, unusableValue };

// Example: {class: "genp", acct: "alice"} fills {class→genp, acct→alice} and answers usable. Keys
// are checked in kKeys order and the first non-text or unusable value returns at once, before the
// presence of a class is checked.
Match matchAttributes(const SecQuery& query, Attributes& out) {
  static constexpr const char* kKeys[] = {kSecClass, kSecAttrAccount, kSecAttrService, kSecAttrServer};
  for (const char* key : kKeys) {
    auto it = query.find(key);
    if (it == query.end()) continue;
    const auto* text = std::get_if<std::string>(&it->second);
    if (!text || !usableText(*text)) return Match::unusableValue;
    out.api.hashTableInsert(out.table, out.api.strDup(key), out.api.strDup(text->c_str()));
  }
  return query.count(kSecClass) ? Match::usable : Match::missingClass;
}

// missingClass maps to errSecParam, unusableValue to errSecItemNotFound, and usable to
// errSecSuccess.
OSStatus lookupStatus(Match match) {
  return match == Match::missingClass    ? errSecParam
         : match == Match::unusableValue ? errSecItemNotFound
                                         : errSecSuccess;
}

// True only for a bool true; a missing key or a text such as "true" counts as false.
bool flag(const SecQuery& query, const char* key) {
  auto it = query.find(key);
  if (it == query.end()) return false;
  const bool* value = std::get_if<bool>(&it->second);
  return value && *value;
}

// Releases the list and unrefs each item it holds when the scope ends.
struct ItemList {
  const SecretApi& api;
  GList* items = nullptr;
  ~ItemList() { api.listFreeFull(items, api.objectUnref); }
};

// An empty result answers errSecItemNotFound, so on success out.items is never null, which
// copyMatching relies on when it reads the first node.
OSStatus search(SecretService* service, const Attributes& attributes, SecretSearchFlags flags, ItemList& out) {
  ErrorHolder e{out.api};
  out.items = out.api.serviceSearchSync(service, schema(), attributes.table, flags, nullptr, &e.error);
  if (e.error) return statusOf(out.api, e.error);
  return out.items ? errSecSuccess : errSecItemNotFound;
}

// The length is passed explicitly, so data holding NUL bytes is kept whole.
SecretValue* makeValue(const SecretApi& api, const SecData& data) {
  return api.valueNew(data.bytes.data(), static_cast<gssize>(data.bytes.size()), "application/octet-stream");
}

}  // namespace

// `result` is cleared first, so every failure leaves it empty; the query is checked before the
// lock is taken. Without SECRET_SEARCH_ALL libsecret returns only the first match, and secrets are
// loaded only when they are asked for.
OSStatus SecureItemStore::copyMatching(const SecQuery& query, std::optional<SecData>* result) {
  if (result) result->reset();
  const SecretApi* api = secretApi();
  if (!api) return errSecNotAvailable;
  Attributes attributes(*api);
  if (OSStatus s = lookupStatus(matchAttributes(query, attributes)); s != errSecSuccess) return s;
  const bool wantData = result && flag(query, kSecReturnData);
  std::lock_guard lock(storeMutex());
  ServiceRef ref{*api};
  if (OSStatus s = connect(ref); s != errSecSuccess) return s;
  ItemList list{*api};
  const auto flags = static_cast<SecretSearchFlags>(wantData ? SECRET_SEARCH_LOAD_SECRETS : SECRET_SEARCH_NONE);
  if (OSStatus s = search(ref.service, attributes, flags, list); s != errSecSuccess) return s;
  if (!wantData) return errSecSuccess;
  // Non-null: search succeeded.
  auto* item = static_cast<SecretItem*>(list.items->data);
  SecretValue* value = api->itemGetSecret(item);
  // A missing secret on a locked item means the keyring must be unlocked
  // (errSecInteractionNotAllowed); on an unlocked item it is errSecDecode.
  if (!value) return api->itemGetLocked(item) ? errSecInteractionNotAllowed : errSecDecode;
  gsize length = 0;
  // A null pointer from valueGet yields empty data.
  const gchar* bytes = api->valueGet(value, &length);
  *result = SecData{std::string(bytes ? bytes : "", bytes ? length : 0)};
  api->valueUnref(value);
  return errSecSuccess;
}

// Unlike lookups, a missing class or an unusable value is errSecParam here. Value data that is
// present but not SecData (a text, say) is rejected; absent data stores an empty value.
OSStatus SecureItemStore::add(const SecQuery& query) {
  const SecretApi* api = secretApi();
  if (!api) return errSecNotAvailable;
  Attributes attributes(*api);
  if (matchAttributes(query, attributes) != Match::usable) return errSecParam;
  auto dataIt = query.find(kSecValueData);
  const SecData* data = dataIt == query.end() ? nullptr : std::get_if<SecData>(&dataIt->second);
  const SecData empty;
  if (dataIt != query.end() && !data) return errSecParam;
  std::lock_guard lock(storeMutex());
  ServiceRef ref{*api};
  if (OSStatus s = connect(ref); s != errSecSuccess) return s;
  {
    // The block frees the search result before the collection is fetched.
    ItemList existing{*api};
    OSStatus s = search(ref.service, attributes, SECRET_SEARCH_NONE, existing);
    if (s == errSecSuccess) return errSecDuplicateItem;
    if (s != errSecItemNotFound) return s;
  }
  ErrorHolder e{*api};
  SecretCollection* collection =
      api->collectionForAliasSync(ref.service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &e.error);
  // A null collection with no error means there is no default collection: errSecNoDefaultKeychain.
  if (!collection) return e.error ? statusOf(*api, e.error) : errSecNoDefaultKeychain;
  // Unlocking would prompt the user from a library call that may run on any thread; a locked
  // keyring is reported instead.
  if (api->collectionGetLocked(collection)) {
    api->objectUnref(collection);
    return errSecInteractionNotAllowed;
  }
  // Example: acct "alice" gives the label "Nimbrel: alice"; with no account the label stays
  // "Nimbrel".
  std::string label = "Nimbrel";
  if (const char* account = static_cast<const char*>(api->hashTableLookup(attributes.table, kSecAttrAccount))) {
    label += ": ";
    label += account;
  }
  SecretValue* value = makeValue(*api, data ? *data : empty);
  SecretItem* item = api->itemCreateSync(collection, schema(), attributes.table, label.c_str(), value,
                                         SECRET_ITEM_CREATE_NONE, nullptr, &e.error);
  // The value and the collection are released before the result is checked, so both paths free
  // them.
  api->valueUnref(value);
  api->objectUnref(collection);
  // With a null error statusOf gives errSecIO.
  if (!item) return statusOf(*api, e.error);
  api->objectUnref(item);
  return errSecSuccess;
}

// attributesToUpdate must hold kSecValueData and nothing else, as SecData; anything else is
// errSecParam. The query is checked first, so an unusable query value answers errSecItemNotFound
// before this check runs.
OSStatus SecureItemStore::update(const SecQuery& query, const SecQuery& attributesToUpdate) {
  const SecretApi* api = secretApi();
  if (!api) return errSecNotAvailable;
  Attributes attributes(*api);
  if (OSStatus s = lookupStatus(matchAttributes(query, attributes)); s != errSecSuccess) return s;
  if (attributesToUpdate.size() != 1 || !attributesToUpdate.count(kSecValueData)) return errSecParam;
  const auto* data = std::get_if<SecData>(&attributesToUpdate.at(kSecValueData));
  if (!data) return errSecParam;
  std::lock_guard lock(storeMutex());
  ServiceRef ref{*api};
  if (OSStatus s = connect(ref); s != errSecSuccess) return s;
  ItemList list{*api};
  // SECRET_SEARCH_ALL so that every matching item is updated, not just the first.
  if (OSStatus s = search(ref.service, attributes, SECRET_SEARCH_ALL, list); s != errSecSuccess) return s;
  for (GList* node = list.items; node; node = node->next) {
    auto* item = static_cast<SecretItem*>(node->data);
    // The loop stops at the first locked item or failed write, and items earlier in the list keep
    // their new value.
    if (api->itemGetLocked(item)) return errSecInteractionNotAllowed;
    ErrorHolder e{*api};
    // Each item gets its own value, released right after the write.
    SecretValue* value = makeValue(*api, *data);
    const bool ok = api->itemSetSecretSync(item, value, nullptr, &e.error);
    api->valueUnref(value);
    if (!ok) return statusOf(*api, e.error);
  }
  return errSecSuccess;
}

OSStatus SecureItemStore::remove(const SecQuery& query) {
  const SecretApi* api = secretApi();
  if (!api) return errSecNotAvailable;
  Attributes attributes(*api);
  if (OSStatus s = lookupStatus(matchAttributes(query, attributes)); s != errSecSuccess) return s;
  std::lock_guard lock(storeMutex());
  ServiceRef ref{*api};
  if (OSStatus s = connect(ref); s != errSecSuccess) return s;
  ItemList list{*api};
  if (OSStatus s = search(ref.service, attributes, SECRET_SEARCH_ALL, list); s != errSecSuccess) return s;
  // Deletion stops at the first failure; items before it in the list are already gone.
  for (GList* node = list.items; node; node = node->next) {
    ErrorHolder e{*api};
    if (!api->itemDeleteSync(static_cast<SecretItem*>(node->data), nullptr, &e.error)) return statusOf(*api, e.error);
  }
  return errSecSuccess;
}

}  // namespace tolvane::platform
