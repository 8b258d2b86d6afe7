#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <variant>

namespace orvane {

// Late-bound automation: objects created by ProgID, members called by name with
// automation-typed arguments. Releasing an object is destroying it. Failures raise
// RuntimeError naming what failed (an unknown ProgID or member, a server that cannot start).
using AutomationValue = std::variant<QString, bool>;

class AutomationObject {
public:
    virtual ~AutomationObject() = default;
    virtual void invoke(const QString &member, const QList<AutomationValue> &arguments) = 0;
};

class AutomationRegistry {
public:
    virtual ~AutomationRegistry() = default;
    virtual std::unique_ptr<AutomationObject> createObject(const QString &progId) = 0;
};

} // namespace orvane
