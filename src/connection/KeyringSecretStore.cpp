/*
 * Keeps secrets in the desktop keyring through libsecret's synchronous password calls under one
 * schema with the string attributes "service" and "account". Each call builds an Attributes table
 * (service alone for whole-service calls, service plus account for single items) and an ErrorSlot
 * that frees any error when the call's scope ends. store accepts only NUL-free UTF-8 text, then
 * lets replaceServiceItem drive the item calls (accounts, storeItem, clearItem). lookup, exists
 * and remove work on the service alone, whatever the account.
 */
#include "connection/KeyringSecretStore.h"

#include <QList>
#include <QStringDecoder>

#include <optional>

// glib names struct members "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

constexpr char kServiceAttribute[] = "service";
constexpr char kAccountAttribute[] = "account";

// Static, so libsecret can keep the pointer for the life of the program; the entry with a null
// name ends the attribute list.
const SecretSchema* credentialSchema()
{
    static const SecretSchema schema = {
        "example.larkspire.client.Credentials",
        SECRET_SCHEMA_NONE,
        {
            {kServiceAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING},
            {kAccountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
    };
    return &schema;
}

// The attribute table of one call; it borrows the UTF-8 texts it keeps alive.
class Attributes final {
public:
    // The UTF-8 copies are members so the pointers put into the table stay valid until the
    // destructor. Without an account the table matches every item of the service.
    explicit Attributes(const QString& service, const std::optional<QString>& account = std::nullopt)
        : m_service(service.toUtf8())
        , m_account(account ? account->toUtf8() : QByteArray())
        , m_table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(m_table, const_cast<char*>(kServiceAttribute), m_service.data());
        if (account)
            g_hash_table_insert(m_table, const_cast<char*>(kAccountAttribute), m_account.data());
    }
    ~Attributes() { g_hash_table_unref(m_table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    GHashTable* table() const { return m_table; }

private:
    QByteArray m_service;
    QByteArray m_account;
    GHashTable* m_table;
};

// Owns the GError a libsecret call may set through out(), and frees it when the slot goes out of
// scope.
class ErrorSlot final {
public:
    ErrorSlot() = default;
    ~ErrorSlot()
    {
        if (m_error)
            g_error_free(m_error);
    }
    ErrorSlot(const ErrorSlot&) = delete;
    ErrorSlot& operator=(const ErrorSlot&) = delete;

    GError** out() { return &m_error; }
    bool failed() const { return m_error != nullptr; }

private:
    GError* m_error = nullptr;
};

// The accounts of every item of the service, or nothing when the search failed.
std::optional<QList<QByteArray>> accountsOf(const QString& service)
{
    const Attributes attributes(service);
    ErrorSlot error;
    // SECRET_SEARCH_ALL returns every match, not only the first. An empty result is a null list,
    // so failure is judged by the error alone.
    GList* items = secret_password_searchv_sync(credentialSchema(), attributes.table(), SECRET_SEARCH_ALL, nullptr,
                                                error.out());
    if (error.failed())
        return std::nullopt;
    QList<QByteArray> accounts;
    for (GList* node = items; node; node = node->next) {
        GHashTable* itemAttributes = secret_retrievable_get_attributes(SECRET_RETRIEVABLE(node->data));
        const auto* account = static_cast<const char*>(g_hash_table_lookup(itemAttributes, kAccountAttribute));
        // An item without an account attribute still counts, as an empty name.
        accounts.append(QByteArray(account ? account : ""));
        g_hash_table_unref(itemAttributes);
    }
    g_list_free_full(items, g_object_unref);
    return accounts;
}

bool isText(const QByteArray& bytes)
{
    // The stored secret travels as a C string, so an embedded NUL would cut it short: "ab\0c" is
    // refused here.
    if (bytes.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

// Each account name is decoded from the keyring's UTF-8 bytes.
std::optional<QStringList> KeyringSecretStore::accounts(const QString& service)
{
    const std::optional<QList<QByteArray>> found = accountsOf(service);
    if (!found)
        return std::nullopt;
    QStringList names;
    for (const QByteArray& account : *found)
        names.append(QString::fromUtf8(account));
    return names;
}

KeyringSecretStore& KeyringSecretStore::instance()
{
    // Built on the first call and shared from then on.
    static KeyringSecretStore store;
    return store;
}

std::optional<QByteArray> KeyringSecretStore::lookup(const QString& service)
{
    const Attributes attributes(service);
    ErrorSlot error;
    gchar* secret = secret_password_lookupv_sync(credentialSchema(), attributes.table(), nullptr, error.out());
    // A missing item and a failed call both end here as nothing.
    if (!secret)
        return std::nullopt;
    QByteArray result(secret);
    secret_password_free(secret);
    return result;
}

bool KeyringSecretStore::exists(const QString& service)
{
    const Attributes attributes(service);
    ErrorSlot error;
    // Without SECRET_SEARCH_ALL the search stops at the first match, which is all this yes/no
    // answer needs.
    GList* items = secret_password_searchv_sync(credentialSchema(), attributes.table(), SECRET_SEARCH_NONE, nullptr,
                                                error.out());
    const bool found = items != nullptr;
    g_list_free_full(items, g_object_unref);
    // A list returned alongside an error still means false.
    return found && !error.failed();
}

bool KeyringSecretStore::store(const QString& service, const QString& account, const QByteArray& secret)
{
    // The password calls store text; anything else would come back cut or not at all.
    if (!isText(secret))
        return false;
    // The old item of the service is looked up, the new one written, and the others cleared; see
    // replaceServiceItem for how a failure is rolled back.
    return replaceServiceItem(*this, service, account, secret);
}

bool KeyringSecretStore::storeItem(const QString& service, const QString& account, const QByteArray& secret)
{
    const Attributes attributes(service, account);
    // The service name goes into the item's label, so items of different services can be told
    // apart in the keyring's own viewer.
    const QByteArray label = QStringLiteral("Larkspire (%1)").arg(service).toUtf8();
    ErrorSlot error;
    // An item with the same attributes is replaced in place.
    return secret_password_storev_sync(credentialSchema(), attributes.table(), SECRET_COLLECTION_DEFAULT,
                                       label.constData(), secret.constData(), nullptr, error.out())
        && !error.failed();
}

bool KeyringSecretStore::clearItem(const QString& service, const QString& account)
{
    const Attributes attributes(service, account);
    ErrorSlot error;
    // The returned flag is ignored: an item already gone clears without error, so it does not fail
    // replaceServiceItem.
    secret_password_clearv_sync(credentialSchema(), attributes.table(), nullptr, error.out());
    return !error.failed();
}

SecretStore::RemoveResult KeyringSecretStore::remove(const QString& service)
{
    const Attributes attributes(service);
    ErrorSlot error;
    // With only the service in the table, every item of the service is removed; the flag separates
    // NotFound from Removed, the error Failed.
    const gboolean removed = secret_password_clearv_sync(credentialSchema(), attributes.table(), nullptr, error.out());
    if (error.failed())
        return RemoveResult::Failed;
    return removed ? RemoveResult::Removed : RemoveResult::NotFound;
}
