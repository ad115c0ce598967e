#include "users.h"

#include <algorithm>
#include <stdexcept>

#include <QByteArray>
#include <QDir>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "data/globals.h"
#include "data/language.h"
#include "data/main_state.h"
#include "platform/system/ini_file.h"
#include "platform/table/dataset.h"
#include "platform/table/errors.h"
#include "platform/ui/dialogs.h"

namespace {

const QString hashScheme = QStringLiteral("pbkdf2-sha256");
constexpr int saltBytes = 16;
constexpr int hashBytes = 32;
// Above this a stored value is not ours: verifying it would stall the login.
constexpr int maxIterations = 10'000'000;

int newHashIterations = 100'000;

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QByteArray out(hashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), hashBytes,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("The password could not be hashed.");
    return out;
}

QByteArray sha256(const QByteArray& data)
{
    QByteArray out(EVP_MAX_MD_SIZE, '\0');
    unsigned int size = 0;
    if (EVP_Digest(data.constData(), size_t(data.size()), reinterpret_cast<unsigned char*>(out.data()), &size,
                   EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("The password could not be compared.");
    out.resize(int(size));
    return out;
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

struct ParsedHash
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

std::optional<ParsedHash> parseHash(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != hashScheme)
        return std::nullopt;
    bool ok = false;
    ParsedHash p;
    p.iterations = parts[1].toInt(&ok);
    if (!ok || p.iterations < 1 || p.iterations > maxIterations)
        return std::nullopt;
    const auto strict = QByteArray::AbortOnBase64DecodingErrors;
    auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), strict);
    auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), strict);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != hashBytes)
        return std::nullopt;
    p.salt = salt.decoded;
    p.hash = hash.decoded;
    return p;
}

QString storedPassword(TDataSet& users)
{
    return users.FieldByName(QStringLiteral("Wagwoord")).AsString();
}

// A row that logged in with plain text gets its hash now; when the row cannot be written (locked
// by another user, say) the login still stands and the next one tries again.
void rewriteAsHash(TDataSet& users, const QString& plain)
{
    try {
        users.Edit();
        users.FieldByName(QStringLiteral("Wagwoord")).SetAsString(hashPassword(plain));
        users.Post();
    } catch (const EDatabaseError&) {
        if (users.State() == TDataSetState::Edit)
            users.Cancel();
    }
}

} // namespace

// ---- built-in passwords ----

QString installationSettingsFile()
{
    return QDir(ProgramFolder).filePath(QStringLiteral("Installation.ini"));
}

BuiltInPasswords readBuiltInPasswords(const QString& iniFile)
{
    BuiltInPasswords p;
    const TIniFile ini(iniFile);
    p.Technician = ini.ReadString(QStringLiteral("Passwords"), QStringLiteral("Technician"), p.Technician);
    p.DefaultUser = ini.ReadString(QStringLiteral("Passwords"), QStringLiteral("DefaultUser"), p.DefaultUser);
    return p;
}

BuiltInPasswords loadBuiltInPasswords(Dialogs& dlg, const QString& iniFile)
{
    try {
        return readBuiltInPasswords(iniFile);
    } catch (const std::exception& e) {
        showError(dlg, e);
    }
    BuiltInPasswords shipped;
    shipped.Technician.clear();
    return shipped;
}

// ---- hashes ----

int passwordHashIterations()
{
    return newHashIterations;
}

void setPasswordHashIterations(int iterations)
{
    newHashIterations = std::clamp(iterations, 1, maxIterations);
}

QString hashPassword(const QString& plain)
{
    QByteArray salt(saltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), saltBytes) != 1)
        throw std::runtime_error("No random salt for the password.");
    const QByteArray hash = pbkdf2(plain.toUtf8(), salt, newHashIterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(hashScheme)
        .arg(newHashIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool isPasswordHash(const QString& stored)
{
    return parseHash(stored).has_value();
}

bool sameSecret(const QString& a, const QString& b)
{
    // Digests of equal length, so neither the lengths nor the first difference show in the time.
    return sameBytes(sha256(a.toUtf8()), sha256(b.toUtf8()));
}

bool passwordMatches(const QString& stored, const QString& typed)
{
    if (const auto p = parseHash(stored))
        return sameBytes(pbkdf2(typed.toUtf8(), p->salt, p->iterations), p->hash);
    return sameSecret(stored, typed);
}

// ---- login ----

std::optional<LoginUser> findLoginUser(TDataSet& users, const QString& typed, const BuiltInPasswords& builtIn)
{
    if (builtIn.technicianLoginOn() && sameSecret(typed, builtIn.Technician))
        return LoginUser{QString::fromLatin1(TechnicianUserName), 5};
    users.First();
    while (!users.Eof()) {
        const QString stored = storedPassword(users);
        if (passwordMatches(stored, typed)) {
            LoginUser u{users.FieldByName(QStringLiteral("Gebruiker")).AsString(),
                        users.FieldByName(QStringLiteral("Toegang")).AsInteger()};
            if (!isPasswordHash(stored))
                rewriteAsHash(users, typed);
            return u;
        }
        users.Next();
    }
    return std::nullopt;
}

bool passwordLogin(TDataSet& users, const QString& typed, const BuiltInPasswords& builtIn, Dialogs& dlg)
{
    const auto user = findLoginUser(users, typed, builtIn);
    if (!user) {
        dlg.error(byLanguage(QStringLiteral("Invalid password"), QStringLiteral("Ongeldige wagwoord")));
        return false;
    }
    MainForm()->SetGebruiker(user->Name);
    dlg.processMessages(); // the status bar shows the user before anything else happens
    AccessLevel = user->Level;
    return true;
}

bool defaultPasswordInUse(TDataSet& users, const BuiltInPasswords& builtIn)
{
    // A screen over the table keeps its row.
    const TBookmark here = users.GetBookmark();
    bool found = false;
    for (users.First(); !users.Eof() && !found; users.Next())
        found = passwordMatches(storedPassword(users), builtIn.DefaultUser);
    if (here && users.BookmarkValid(here))
        users.GotoBookmark(here);
    return found;
}

// ---- the user dialog ----

void protectPasswordBeforePost(TDataSet& users, Dialogs& dlg)
{
    TField& field = users.FieldByName(QStringLiteral("Wagwoord"));
    const QString plain = field.AsString();
    if (isPasswordHash(plain))
        return;
    // The other rows, read without moving off the row being posted.
    const int own = users.State() == TDataSetState::Insert ? -1 : users.RecNo() - 1;
    const int count = users.RecordCount();
    for (int i = 0; i < count; ++i) {
        if (i == own)
            continue;
        QString other;
        users.withRecordAt(i, [&] { other = storedPassword(users); });
        if (passwordMatches(other, plain)) {
            dlg.error(QStringLiteral("This password is already in use by another user. "
                                     "Every user needs a password of his own."));
            throw EAbort();
        }
    }
    field.SetAsString(hashPassword(plain));
}

void finishPendingEdit(TDataSet& users)
{
    if (users.State() == TDataSetState::Insert && !users.Modified())
        users.Cancel();
    else if (users.State() == TDataSetState::Insert || users.State() == TDataSetState::Edit)
        users.Post();
}

bool ensureLevel5User(TDataSet& users, const BuiltInPasswords& builtIn)
{
    users.First();
    for (; !users.Eof(); users.Next())
        if (users.FieldByName(QStringLiteral("Toegang")).AsInteger() == 5)
            return false;
    users.Append();
    users.FieldByName(QStringLiteral("Gebruiker")).SetAsString(QString::fromLatin1(DefaultUserName));
    users.FieldByName(QStringLiteral("Wagwoord")).SetAsString(hashPassword(builtIn.DefaultUser));
    users.FieldByName(QStringLiteral("Toegang")).SetAsInteger(5);
    users.Post();
    return true;
}

bool leaveUserDialog(TDataSet& users, const BuiltInPasswords& builtIn, const std::function<bool()>& login)
{
    ensureLevel5User(users, builtIn);
    return login();
}
