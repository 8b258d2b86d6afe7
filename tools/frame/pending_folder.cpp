#include "tools/frame/pending_folder.h"

#include "media/pending_file.h"
#include "shell/system_path.h"

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>

namespace orvane {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Moves every file of `from` into `into`, then removes `from`; errno set on failure.
bool moveFilesInto(const std::string &from, const std::string &into)
{
    std::error_code failure;
    for (const auto &entry : std::filesystem::directory_iterator(from, failure)) {
        const std::string name = entry.path().filename().string();
        if (std::rename(entry.path().c_str(), (into + "/" + name).c_str()) != 0)
            return false;
    }
    if (failure) {
        errno = failure.value();
        return false;
    }
    return ::rmdir(from.c_str()) == 0;
}

} // namespace

std::unique_ptr<PendingFolder> PendingFolder::create(const QString &target, QString &reason)
{
    // Without a trailing slash, so the folder beside it is not made inside it.
    const std::string folder = systemPath(QDir::cleanPath(target)).toStdString();
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
        reason = systemReason(ENOTDIR);
        return nullptr;
    }
    const std::string made =
        media::makeBeside(folder, [](const std::string &name) { return ::mkdir(name.c_str(), 0777) == 0; });
    if (made.empty()) {
        reason = systemReason(errno);
        return nullptr;
    }
    return std::unique_ptr<PendingFolder>(new PendingFolder(folder, made));
}

PendingFolder::PendingFolder(std::string target, std::string made)
    : target_(std::move(target))
    , made_(std::move(made))
    , path_(fromSystemPath(made_))
{
}

PendingFolder::~PendingFolder()
{
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove_all(made_, ignored);
    }
}

bool PendingFolder::commit(QString &reason)
{
    // A rename replaces a target that is not there or an empty folder; into a folder with
    // files in it, the files go one by one.
    if (std::rename(made_.c_str(), target_.c_str()) == 0 ||
        ((errno == ENOTEMPTY || errno == EEXIST) && moveFilesInto(made_, target_))) {
        committed_ = true;
        return true;
    }
    reason = systemReason(errno);
    return false;
}

} // namespace orvane
