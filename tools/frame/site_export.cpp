#include "tools/frame/site_export.h"

#include "media/codecs.h"
#include "shell/program_folder.h"
#include "shell/system_path.h"
#include "tools/frame/pending_folder.h"

#include <cstdio>
#include <filesystem>

namespace orvane {

namespace {

namespace fs = std::filesystem;

constexpr const char *kWebRecording = "orvane.m4a";
// What the page shows and opens, from the program folder where the edition lacks them.
constexpr const char *kBesideFiles[] = {"portada.jpg", "pintura.jpg", "Quelvaria.pdf", "Quelvarish.pdf"};

int fail(const QString &message)
{
    std::fprintf(stderr, "orvane-frame: --site: %s\n", qPrintable(message));
    return 1;
}

// The files are handled by the bytes of their names, which need not be UTF-8.
fs::path bytesOf(const QString &name)
{
    return systemPath(name).toStdString();
}

// The web edition: beside the program in a build, in the shared data once installed.
fs::path webEdition(const QString &programFolder)
{
    for (const fs::path &candidate :
         {bytesOf(programFolder) / "web-edition", bytesOf(programFolder) / ORVANE_WEB_FROM_PROGRAM}) {
        std::error_code ignored;
        if (fs::is_regular_file(candidate / "index.html", ignored))
            return candidate;
    }
    return {};
}

// A plain file for a web server, whatever the mode of the one it comes from.
bool copyInto(const fs::path &from, const fs::path &to, QString &error)
{
    const fs::path copy = to / from.filename();
    std::error_code failure;
    if (fs::copy_file(from, copy, failure) && (fs::permissions(copy,
                                                               fs::perms::owner_read | fs::perms::owner_write |
                                                                   fs::perms::group_read | fs::perms::others_read,
                                                               failure),
                                               !failure))
        return true;
    error = QStringLiteral("cannot copy '%1'").arg(readable(QByteArrayView(from.native())));
    return false;
}

} // namespace

int writeSite(const QString &folder, const QString &recording, const QString &programFolder)
{
    const fs::path edition = webEdition(programFolder);
    if (edition.empty())
        return fail(QStringLiteral("this build has no web edition (script/web builds one)"));
    // A folder already holding files would mix an old site with the new one.
    std::error_code ignored;
    if (fs::is_directory(bytesOf(folder), ignored) && !fs::is_empty(bytesOf(folder), ignored))
        return fail(QStringLiteral("'%1' is a folder that is not empty").arg(readable(folder)));
    QString error;
    const auto pending = PendingFolder::create(folder, error);
    if (!pending)
        return fail(QStringLiteral("cannot write '%1': %2").arg(readable(folder), error));
    const fs::path site = bytesOf(pending->path());

    std::error_code failure;
    for (const fs::directory_entry &file : fs::directory_iterator(edition, failure)) {
        // Files only, the hidden ones left behind, as a web server would.
        const std::string name = file.path().filename();
        if (file.is_regular_file(ignored) && !name.starts_with('.') && name != kWebRecording &&
            !copyInto(file.path(), site, error))
            return fail(error);
    }
    if (failure)
        return fail(QStringLiteral("cannot read '%1'").arg(readable(QByteArrayView(edition.native()))));
    for (const char *name : kBesideFiles) {
        if (!fs::exists(site / name, ignored) && !copyInto(bytesOf(programFolder) / name, site, error))
            return fail(error);
    }
    // The edition's own recording unless another is asked for; a build's edition has none
    // and takes the program's.
    if (recording.isEmpty() && fs::exists(edition / kWebRecording, ignored)) {
        if (!copyInto(edition / kWebRecording, site, error))
            return fail(error);
    } else {
        const QString from = recording.isEmpty() ? recordingBeside(programFolder) : recording;
        std::string reason;
        const media::Codecs *codecs = media::loadCodecs(systemPath(programFolder).toStdString(), reason);
        if (codecs)
            codecs->silenceLog();
        if (!codecs || !codecs->encodeWebSound(systemPath(from).toStdString(), site / kWebRecording, reason))
            return fail(QStringLiteral("cannot encode '%1' for the web: %2")
                            .arg(readable(from), QString::fromStdString(reason)));
    }
    if (!pending->commit(error))
        return fail(QStringLiteral("cannot write '%1': %2").arg(readable(folder), error));
    return 0;
}

} // namespace orvane
