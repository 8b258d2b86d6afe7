#pragma once

#include <QString>

#include <memory>
#include <string>

namespace orvane {

// A folder filled in full before it shows at its path. Until then its files go to a folder
// beside the target (`DIR.XXXXXX.part`, mode 0777 less the umask), locked while it is being
// filled and removed with all it holds unless committed; one a killed export left is removed
// by the next export beside it. Committing renames it to the target, or, where a folder that
// is not empty is there already, moves its files into that one, each replacing its namesake,
// all of them or none.
class PendingFolder {
public:
    // On failure returns nullptr and sets `reason` to the system's words. A target that is
    // there and is not a folder is refused; a symbolic link to a folder stands for it.
    static std::unique_ptr<PendingFolder> create(const QString &target, QString &reason);
    ~PendingFolder();
    PendingFolder(const PendingFolder &) = delete;
    PendingFolder &operator=(const PendingFolder &) = delete;

    // Where the files go meanwhile, as fromSystemPath() gives it.
    const QString &path() const { return path_; }
    // Puts the files at the target; false with `reason` set if it cannot.
    bool commit(QString &reason);
    // Puts the folder in the target's place in one step, then removes the folder that was
    // there with all it holds; false with `reason` set, the target untouched, if it cannot.
    bool replace(QString &reason);

private:
    PendingFolder(std::string target, std::string made, int lock);

    std::string target_;
    std::string made_; // the folder beside it, as the system names it
    QString path_;
    int lock_; // held on the folder beside it, so that no other export takes it for a leftover
    bool committed_ = false;
};

} // namespace orvane
