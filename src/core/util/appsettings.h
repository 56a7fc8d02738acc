#pragma once

#include <QString>
#include <QUrl>

// The one setting of the program: the vendor service host, which serves the
// server-name directory and the vendor's web pages.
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

} // namespace orvane::AppSettings
