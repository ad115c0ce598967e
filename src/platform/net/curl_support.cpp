#include "curl_support.h"

#include <algorithm>
#include <mutex>

#include "net_error.h"

namespace net {

TlsVersion tlsVersionFromSetting(int)
{
    return TlsVersion::Tls12;
}

namespace detail {

namespace {

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

EasyHandle newEasyHandle(const TlsOptions& tls, std::chrono::milliseconds connectTimeout,
                         std::chrono::milliseconds timeout)
{
    initialiseCurlOnce();
    EasyHandle handle(curl_easy_init());
    if (!handle)
        throw NetError(QStringLiteral("The network library could not be started."));
    CURL* c = handle.get();
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    // Bounds every wait for a reply, also the farewell when the handle is cleaned up.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     std::max(1L, static_cast<long>(timeout.count() / 1000)));
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    const long version = tls.minimum == TlsVersion::Tls13 ? CURL_SSLVERSION_TLSv1_3 : CURL_SSLVERSION_TLSv1_2;
    curl_easy_setopt(c, CURLOPT_SSLVERSION, version | CURL_SSLVERSION_MAX_DEFAULT);
    if (!tls.caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, tls.caFile.toLocal8Bit().constData());
    if (!tls.caPath.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAPATH, tls.caPath.toLocal8Bit().constData());
    return handle;
}

void appendToList(Slist& list, const QByteArray& item)
{
    curl_slist* grown = curl_slist_append(list.get(), item.constData());
    if (!grown)
        throw NetError(QStringLiteral("Out of memory."));
    list.release();
    list.reset(grown);
}

QByteArray urlHost(const QString& host)
{
    const QByteArray h = host.trimmed().toUtf8();
    return h.contains(':') && !h.startsWith('[') ? '[' + h + ']' : h;
}

QByteArray escapeSegment(const QString& segment)
{
    const QByteArray raw = segment.toUtf8();
    return raw.toPercentEncoding();
}

} // namespace detail
} // namespace net
