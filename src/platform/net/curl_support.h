#pragma once
#include <chrono>
#include <memory>

#include <curl/curl.h>

#include <QByteArray>
#include <QString>

#include "tls_options.h"

namespace net::detail {

struct EasyCleanup
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

struct SlistFree
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistFree>;

// A fresh easy handle with what every connection of ours shares: no signals, timeouts,
// TLS required at `tls.minimum` with peer and host verified. Throws NetError.
EasyHandle newEasyHandle(const TlsOptions& tls, std::chrono::milliseconds connectTimeout,
                         std::chrono::milliseconds timeout);

void appendToList(Slist& list, const QByteArray& item);

// The host part of a URL: IPv6 literals go in brackets.
QByteArray urlHost(const QString& host);

// One path segment of a URL, percent-encoded.
QByteArray escapeSegment(const QString& segment);

} // namespace net::detail
