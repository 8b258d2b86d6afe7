#pragma once

#include "shell/automation.h"

#include <QString>

#include <functional>

namespace orvane {

// The automation classes of the PDF viewer, served by the desktop's own viewer: "Open"
// hands the document to the desktop opener (a process with an argument list, never a
// shell); "Show" and "Maximize" leave the window to the viewer.
class DesktopViewerRegistry : public AutomationRegistry {
public:
    // Told when the opener cannot be started or ends in failure, which is known only after
    // Open has returned.
    using FailureHandler = std::function<void(const QString &document, const QString &reason)>;

    explicit DesktopViewerRegistry(QString opener = QStringLiteral("xdg-open"));

    void setFailureHandler(FailureHandler handler) { failure_ = std::move(handler); }
    std::unique_ptr<AutomationObject> createObject(const QString &progId) override;

private:
    QString opener_;
    FailureHandler failure_;
};

} // namespace orvane
