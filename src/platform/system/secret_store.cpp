/*
 * Encrypts short texts for storage and decrypts them again, using AES-256-GCM with a random key
 * kept in a file of its own. protect makes that file when it is absent and returns the prefix
 * followed by the Base64 of nonce, cipher text and tag, in that order. unprotect takes the parts
 * back by position and never makes a key. The key file is read afresh for each encryption or
 * decryption, and failures are thrown as SysError.
 */
#include "secret_store.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "errors.h"

namespace sys {

namespace {

// The three sizes fix the layout of stored values as well as the cipher's parameters; changing one
// makes existing values unreadable.
constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;
// Marks a stored value as encrypted. If it changed, unprotect would hand existing values back
// undecoded, as plain text.
const QString Prefix = QStringLiteral("enc1:");
// Binds the cipher text to this format, so a value of another kind cannot pass for one.
const QByteArray Context = "Velder Lone enc1";

// Frees the context on every way out, including the throws after a failed step.
struct CipherFree
{
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString systemError(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Reads the whole key file; an empty result when it does not exist.
QByteArray readKeyFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        throw SysError(QStringLiteral("The password key \"%1\" cannot be read: %2")
                           .arg(native(path), systemError(errno)));
    }
    // One byte more than a key, so a file that is too long is noticed: it fills 33 bytes and fails
    // the size check. An empty file counts as damaged, not as missing.
    QByteArray bytes(KeySize + 1, '\0');
    qsizetype total = 0;
    while (total < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + total, static_cast<size_t>(bytes.size() - total));
        // A read can be interrupted or bring fewer bytes than asked, hence the loop. A real read
        // error ends it and shows as a wrong total.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    if (total != KeySize)
        throw SysError(QStringLiteral("The password key \"%1\" is damaged.").arg(native(path)));
    bytes.truncate(KeySize);
    return bytes;
}

// Writes a new random key under `path` unless another program got there first: the key goes
// to a private temporary file that is linked to the final name, which never replaces a key.
void createKeyFile(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // Only a folder made here is restricted to its owner; an existing one keeps its mode.
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            throw SysError(
                QStringLiteral("The folder \"%1\" for the password key cannot be made.").arg(native(folder)));
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    unsigned char key[KeySize];
    if (RAND_bytes(key, KeySize) != 1)
        throw SysError(QStringLiteral("No random password key could be made."));

    // Placed beside the final file because a hard link cannot cross file systems. mkstemp writes
    // the real name over the X's in `temp`, which link and unlink then use.
    QByteArray temp = QFile::encodeName(path) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data()); // mode 0600
    if (fd < 0)
        throw SysError(QStringLiteral("The password key \"%1\" cannot be written: %2")
                           .arg(native(path), systemError(errno)));
    // A short write counts as failure, and fsync comes before the link so that the final name does
    // not appear ahead of the key's bytes.
    bool written = ::fchmod(fd, 0600) == 0 && ::write(fd, key, KeySize) == KeySize && ::fsync(fd) == 0;
    // Saved at once, as the calls below may change errno.
    const int writeError = errno;
    // close stands first so that it runs even when writing failed.
    written = ::close(fd) == 0 && written;
    std::memset(key, 0, sizeof key);
    int linkError = 0;
    // EEXIST means another program has just made a key, which is no failure: readKey then reads
    // that one. Removing the temporary name leaves a linked key in place under its final name.
    if (written && ::link(temp.constData(), QFile::encodeName(path).constData()) != 0 && errno != EEXIST)
        linkError = errno;
    ::unlink(temp.constData());
    if (!written || linkError)
        throw SysError(QStringLiteral("The password key \"%1\" cannot be written: %2")
                           .arg(native(path), systemError(written ? linkError : writeError)));
}

} // namespace

SecretStore::SecretStore(const QString& keyFile) : key(keyFile) {}

QString SecretStore::defaultKeyFile()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/velder-lone/secret.key");
}

// Looks at the prefix only; whether the rest can be decoded shows in unprotect.
bool SecretStore::isProtected(const QString& stored)
{
    return stored.startsWith(Prefix);
}

// After creating, the key is read back from the file, so two programs starting together both use
// the one linked first. Without `create` a missing key is an error, since a new key could not
// decrypt an old value.
QByteArray SecretStore::readKey(bool create) const
{
    QByteArray k = readKeyFile(key);
    if (k.isEmpty() && create) {
        createKeyFile(key);
        k = readKeyFile(key);
    }
    if (k.isEmpty())
        throw SysError(QStringLiteral("The password key \"%1\" is missing, so a stored password cannot be "
                                      "read; enter the password again.")
                           .arg(native(key)));
    return k;
}

QString SecretStore::protect(const QString& clear) const
{
    // Empty text stays empty and needs no key file; unprotect returns it as it is.
    if (clear.isEmpty())
        return QString();
    const QByteArray k = readKey(true);
    const QByteArray plain = clear.toUtf8();
    // Sized by UTF-8 bytes, not characters: "für" has 4 bytes, so 12 + 4 + 16 = 32 bytes, or 44
    // characters of Base64.
    QByteArray out(NonceSize + plain.size() + TagSize, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    auto* body = nonce + NonceSize;
    // Fresh for each call, because GCM loses its protection when a nonce repeats under the same
    // key. Equal passwords therefore give different stored texts.
    if (RAND_bytes(nonce, NonceSize) != 1)
        throw SysError(QStringLiteral("No random value for protecting a password could be made."));
    Cipher c(EVP_CIPHER_CTX_new());
    int n = 0, tail = 0;
    // The order matters: cipher, nonce length, then key and nonce. Context goes in with a null
    // output, so it is authenticated but not stored, and must precede the text. The tag exists
    // only after the final step.
    const bool ok =
        c && EVP_EncryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1 &&
        EVP_EncryptInit_ex(c.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(k.constData()),
                           nonce) == 1 &&
        EVP_EncryptUpdate(c.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(Context.constData()),
                          static_cast<int>(Context.size())) == 1 &&
        EVP_EncryptUpdate(c.get(), body, &n, reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(c.get(), body + n, &tail) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_GET_TAG, TagSize, body + plain.size()) == 1;
    if (!ok)
        throw SysError(QStringLiteral("A password could not be protected."));
    return Prefix + QString::fromLatin1(out.toBase64());
}

QString SecretStore::unprotect(const QString& stored) const
{
    if (!isProtected(stored))
        return stored;
    // Strict decoding, as the default would skip foreign characters and go on with altered bytes.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(Prefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // 28 bytes is the least that holds nonce and tag; below that, bodySize would be negative.
    if (!decoded || decoded.decoded.size() < NonceSize + TagSize)
        throw SysError(QStringLiteral("A stored password is damaged; enter the password again."));
    const QByteArray& in = decoded.decoded;
    const QByteArray k = readKey(false);
    const auto* nonce = reinterpret_cast<const unsigned char*>(in.constData());
    const auto* body = nonce + NonceSize;
    const int bodySize = static_cast<int>(in.size()) - NonceSize - TagSize;
    QByteArray plain(bodySize, '\0');
    QByteArray tag = in.right(TagSize);
    Cipher c(EVP_CIPHER_CTX_new());
    int n = 0, tail = 0;
    // Mirrors the steps in protect. The tag must be set before the final step, which checks it
    // over Context and cipher text; until that succeeds `plain` must not be used. A different key,
    // a changed byte and another Context all fail alike.
    const bool ok =
        c && EVP_DecryptInit_ex(c.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1 &&
        EVP_DecryptInit_ex(c.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(k.constData()),
                           nonce) == 1 &&
        EVP_DecryptUpdate(c.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(Context.constData()),
                          static_cast<int>(Context.size())) == 1 &&
        EVP_DecryptUpdate(c.get(), reinterpret_cast<unsigned char*>(plain.data()), &n, body, bodySize) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.get(), EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(c.get(), reinterpret_cast<unsigned char*>(plain.data()) + n, &tail) == 1;
    if (!ok)
        throw SysError(QStringLiteral("A stored password cannot be read with the password key \"%1\"; "
                                      "enter the password again.")
                           .arg(native(key)));
    return QString::fromUtf8(plain);
}

} // namespace sys
