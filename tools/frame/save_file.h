#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

namespace orvane {

// Writes `path` (a name from fromSystemPath()) whole or not at all, in a PendingFile: `write`
// fills the file and says why it could not; on failure `error` is one line naming the file
// and the reason.
bool saveWhole(const QString &path, QString &error, const std::function<bool(QIODevice &, QString &reason)> &write);

} // namespace orvane
