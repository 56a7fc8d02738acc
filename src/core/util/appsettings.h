#pragma once

#include <QString>
#include <QUrl>

// The program's settings: the vendor service host, which serves the
// server-name directory and the vendor's web pages, and the trailer resolver.
namespace orvane::AppSettings {

[[nodiscard]] QUrl defaultVendorHost();
// The current host; the built-in default until something sets it.
[[nodiscard]] QUrl vendorHost();
void setVendorHost(const QUrl &host);

// The host the program starts with: the command-line value when given, else the
// environment variable ORVANE_VENDOR_HOST, else the default. A value that is
// not an http(s) address with a host is logged and the default used instead.
[[nodiscard]] QUrl resolveVendorHost(const QString &commandLineValue);

// A page of the vendor host, e.g. vendorPage("/privacy.html"); "/" is the root.
[[nodiscard]] QUrl vendorPage(const QString &path);

// The program that lists a trailer's streams (run as "PROGRAM -J ... -- REF").
[[nodiscard]] QString trailerResolver();
void setTrailerResolver(const QString &program);
// The command-line value when given, else ORVANE_TRAILER_RESOLVER, else "yt-dlp".
[[nodiscard]] QString resolveTrailerResolver(const QString &commandLineValue);

} // namespace orvane::AppSettings
