#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::assets {

// An explanatory document on A4 pages, from Markdown in which an image named "tick-N" is the
// model's figure as it stands at tick N. Its title is its first heading, its language
// `language` (such as "es"), its author the model's. The text stays text in the PDF, so it
// can be searched and selected.
QByteArray renderDocument(const QString &markdown, const QByteArray &language);

} // namespace orvane::assets
