// When the session names a bus: without one, no bus may be launched behind the user's back.

#include "shell/session_bus.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvane {
namespace {

// A folder holding `bus` as a listening socket, a regular file or nothing.
enum class Bus { Socket, File, None };

// Returns the folder's path as encoded bytes. Bus::None takes neither branch, so the folder stays
// empty and only its path comes back.
QByteArray runtimeFolderWith(const QTemporaryDir &dir, Bus bus)
{
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bus")));
    if (bus == Bus::File) {
        QFile file(QString::fromLocal8Bit(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    } else if (bus == Bus::Socket) {
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        EXPECT_LT(std::size_t(path.size()), sizeof address.sun_path);
        std::copy(path.begin(), path.end(), address.sun_path);
        // bind creates the socket's entry in the folder, and closing the descriptor doesn't remove
        // it. The entry stays until QTemporaryDir deletes the folder, so the check still finds a
        // socket there.
        EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(listener);
    }
    return QFile::encodeName(dir.path());
}

TEST(SessionBus, IsNamedByAnAddressOrTheUsersBusSocket)
{
    struct Case {
        const char *address;
        bool runtimeFolder;
        Bus bus;
        bool named;
    };
    // The first two rows are named with no bus entry at all. The last four share one address, and
    // of these only the row with a real socket is named.
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", false, Bus::None, true},
        {"unix:path=/elsewhere", true, Bus::None, true},
        {"", true, Bus::Socket, true},
        {"", true, Bus::File, false},
        {"", true, Bus::None, false},
        {"", false, Bus::None, false},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        // dir has to live until the check below has run, as its destructor deletes the folder and
        // the bus in it.
        const QByteArray folder = c.runtimeFolder ? runtimeFolderWith(dir, c.bus) : QByteArray();
        EXPECT_EQ(namesSessionBus(c.address, folder), c.named)
            << "address '" << c.address << "', bus " << int(c.bus) << (c.runtimeFolder ? "" : ", no runtime folder");
    }
}

} // namespace
} // namespace orvane
