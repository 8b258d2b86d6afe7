#pragma once

#include <QString>

#include <stdexcept>

namespace orvane::assets {

// A file that cannot be made; the build stops with its message.
class AssetError : public std::runtime_error {
public:
    explicit AssetError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace orvane::assets
