#include "tools/frame/site_export.h"

#include "core/layout.h"
#include "media/codecs.h"
#include "media/regular_file.h"
#include "shell/command_line.h"
#include "shell/program_folder.h"
#include "shell/system_path.h"
#include "tools/frame/pending_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

namespace fs = std::filesystem;

constexpr const char *kWebRecording = "orvane.m4a";
// What the page shows and opens, from the program folder where the edition lacks them.
constexpr const char *kBesideFiles[] = {"portada.jpg", "pintura.jpg", "Quelvaria.pdf", "Quelvarish.pdf"};

// The file that marks a site as this tool's: its name and version, then each file it wrote,
// one a line. Hidden, so that listings of the site, and most web servers, leave it out.
constexpr const char *kMarker = ".orvane-frame-site";
constexpr std::string_view kMarkerStart = "orvane-frame ";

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

// Copies what is left of `in` to `out`; errno set on failure.
bool copyBytes(int in, int out)
{
    char buffer[1 << 16];
    for (ssize_t got; (got = ::read(in, buffer, sizeof buffer)) != 0;) {
        if (got < 0)
            return false;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer + done, std::size_t(got - done));
            if (put < 0)
                return false;
            done += put;
        }
    }
    return true;
}

// Copies the regular file open at `in` to a new file `copy`, readable by all and written by
// its owner but never more readable than the original; "" or the system's words.
std::string copyOpen(int in, const fs::path &copy)
{
    struct stat source {};
    if (::fstat(in, &source) != 0)
        return std::strerror(errno);
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        return std::strerror(errno);
    const bool written = copyBytes(in, out) && ::fchmod(out, (source.st_mode & 0444) | S_IWUSR) == 0;
    const std::string reason = written ? "" : std::strerror(errno);
    if (::close(out) != 0 && written)
        return std::strerror(errno);
    return reason;
}

// A plain file for a web server, from a regular file only (a link is followed).
bool copyInto(const fs::path &from, const fs::path &to, QString &error)
{
    std::string reason;
    if (const int in = media::openRegularFile(from, reason); in >= 0) {
        reason = copyOpen(in, to / from.filename());
        ::close(in);
    }
    if (reason.empty())
        return true;
    error = QStringLiteral("cannot copy '%1': %2")
                .arg(readable(QByteArrayView(from.native())), QString::fromLocal8Bit(reason.c_str()));
    return false;
}

// Whether `folder` holds a site this tool wrote and nothing else: its marker, and files
// the marker names, each a regular file. Only such a folder is replaced.
bool isOwnSite(const fs::path &folder)
{
    std::error_code failure;
    if (!fs::is_regular_file(fs::symlink_status(folder / kMarker, failure)))
        return false;
    std::ifstream marker(folder / kMarker);
    std::string line;
    if (!std::getline(marker, line) || !line.starts_with(kMarkerStart))
        return false;
    std::set<std::string> written;
    while (std::getline(marker, line))
        written.insert(line);
    for (const fs::directory_entry &file : fs::directory_iterator(folder, failure)) {
        const std::string name = file.path().filename();
        if (name != kMarker && (!written.contains(name) || !fs::is_regular_file(file.symlink_status(failure))))
            return false;
    }
    return !failure;
}

// Marks `site` as this tool's, naming every file in it.
bool markOwn(const fs::path &site, QString &error)
{
    std::error_code failure;
    std::set<std::string> names;
    for (const fs::directory_entry &file : fs::directory_iterator(site, failure))
        names.insert(file.path().filename());
    std::ofstream marker(site / kMarker);
    marker << kMarkerStart << programVersion().toStdString() << '\n';
    for (const std::string &name : names)
        marker << name << '\n';
    marker.close();
    if (!failure && marker)
        return true;
    error = QStringLiteral("cannot write '%1'").arg(QLatin1String(kMarker));
    return false;
}

// The page's own title, from its index.html, for an attribute.
QString pageTitle(const fs::path &site)
{
    QFile index(QString::fromStdString(site / "index.html"));
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    const QString text = index.open(QIODevice::ReadOnly) ? QString::fromUtf8(index.readAll()) : QString();
    return title.match(text).captured(1).replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

// What embeds the site in another page, sized as the window, its address the folder's name
// as a page beside the folder reaches it. The page asks for sound, the full screen and the
// screen kept on, which a frame of another origin is given only when allowed.
void printEmbedding(const QString &folder)
{
    const QString name = QFileInfo(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).fileName();
    const QByteArray address = systemPath(name).toPercentEncoding();
    const int width = twipsToPixels(kClientWidthTwips);
    const int height = twipsToPixels(kClientHeightTwips);
    std::printf("<iframe src=\"%s/\" title=\"%s\" width=\"%d\" height=\"%d\" "
                "style=\"border: 0; max-width: 100%%; height: auto; aspect-ratio: %d / %d\" "
                "allow=\"autoplay; fullscreen; screen-wake-lock\" allowfullscreen></iframe>\n",
                address.constData(), qPrintable(pageTitle(bytesOf(folder))), width, height, width, height);
}

} // namespace

int writeSite(const QString &folder, const QString &recording, const QString &programFolder)
{
    const fs::path edition = webEdition(programFolder);
    if (edition.empty())
        return fail(QStringLiteral("this build has no web edition (script/web builds one)"));
    // A site this tool wrote there is replaced whole; any other files are left alone, since
    // mixed with the new site they would make neither.
    std::error_code ignored;
    const bool replacing = fs::is_directory(bytesOf(folder), ignored) && !fs::is_empty(bytesOf(folder), ignored);
    if (replacing && !isOwnSite(bytesOf(folder)))
        return fail(QStringLiteral("'%1' is a folder holding files orvane-frame did not write").arg(readable(folder)));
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
    if (!markOwn(site, error))
        return fail(error);
    if (!(replacing ? pending->replace(error) : pending->commit(error)))
        return fail(QStringLiteral("cannot write '%1': %2").arg(readable(folder), error));
    printEmbedding(folder);
    return 0;
}

} // namespace orvane
