#pragma once

#include <QJsonObject>

// Answers the demo catalogue has no example of. Kept out of the test file:
// moc cannot read the raw string literal that holds them.
QJsonObject oddCatalogue();
