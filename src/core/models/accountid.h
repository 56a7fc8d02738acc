#pragma once

#include <QString>

#include <optional>

namespace orvane {

struct UserModel;

// The account's identity for everything kept per account: the server address
// (normalised as sign-in stores it, so "http://h.tv/" and "http://h.tv" are one
// account) and the user name, taken as typed. The password is never part of
// it: a changed password is the same account, and the id may appear in keys,
// file names and log lines.
[[nodiscard]] quint64 accountHashOf(const QString &server, const QString &user);

// accountHashOf as 16 lower-case hex digits: the prefix of every per-account
// key. Two providers that gave the viewer the same user name get different ids.
[[nodiscard]] QString accountIdOf(const QString &server, const QString &user);

// The stored account's id; no value without a user name, since lists of
// unrelated accounts would then share one id.
[[nodiscard]] std::optional<QString> accountIdOf(const UserModel &account);

} // namespace orvane
