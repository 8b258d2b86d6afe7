#pragma once

#include <QString>

namespace orvane {

// Writes the web page into `folder`, ready to upload: the web edition's page, script and
// WebAssembly, the pictures and documents beside the program, and `recording` (empty: the
// program's own) encoded for browsers. The folder appears whole or not at all: it must not
// exist, be empty or hold a site this tool wrote, which the new one replaces, and
// everything is written beside it first. Prints the <iframe> that embeds the site. Returns
// the exit status, 0 or 1 after one line on stderr.
int writeSite(const QString &folder, const QString &recording, const QString &programFolder);

} // namespace orvane
