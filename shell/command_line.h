#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// The status of a command line the program does not take.
inline constexpr int kUsageStatus = 2;
// The status of what the system cannot do for a command line that is right: a file that
// cannot be read or written, a folder in the way.
inline constexpr int kSystemStatus = 1;

// One option of a program's command line: how it is written, its one line of help, and what
// it does with what it is given.
struct CommandOption {
    QStringList names;   // "tick", or "o" and "out"
    QString description; // one line of --help
    QString valueName;   // empty for a flag
    // Takes the option's value (empty for a flag); returns what is wrong with it, or nothing.
    std::function<QString(const QString &value)> take;
    // What a problem that `take` reports ends with: kUsageStatus, pointing to --help, or
    // kSystemStatus for a value the system refuses, in its own words.
    int problemStatus = kUsageStatus;
};

// --recording FILE, taken into `recording` as an absolute path once FILE opens as a regular
// file; otherwise what the system said of it, with kSystemStatus.
CommandOption recordingOption(const QString &description, QString &recording);

// --offset MS, taken into `offset` (microseconds) when MS is a whole number of milliseconds
// no further from 0 than `most` microseconds, with `given` set.
CommandOption offsetOption(const QString &description, std::int64_t most, std::int64_t &offset, bool &given);

// Whether the program takes Qt's own options (-platform, -display, -style, ...), which its
// application object then reads from the command line.
enum class QtOptions { Refused, Taken };

// The conventions both programs share. Parses `arguments` (the program's name first) against
// `options` plus --help/-h and --version/-v (and Qt's own options, when taken, left to Qt),
// and hands each option given to its `take`. The help's text is wrapped to 80 columns, and
// ends with `afterOptions`.
// Returns nothing when the program should go on; otherwise it has printed the help or the
// version on stdout (status 0), or one line on stderr naming what it does not take and
// pointing to --help (kUsageStatus) or what the system refused (an option's problemStatus),
// and returns the status to end with.
std::optional<int> parseCommandLine(const QString &program, const QString &summary,
                                    const std::vector<CommandOption> &options, const QStringList &arguments,
                                    QtOptions qtOptions = QtOptions::Refused, const QString &afterOptions = {});

// The window's keys, for the end of its --help: every key and what it does, from the core's
// key table, in columns wrapped to 80.
QString keysForHelp();

// "program: message (see program --help)" on stderr; returns kUsageStatus.
int usageError(const QString &program, const QString &message);

// "program: message" on stderr; returns kSystemStatus.
int systemError(const QString &program, const QString &message);

// argv as Qt strings, every byte kept (fromSystemPath()), before any application object exists.
QStringList argumentList(int argc, char *argv[]);

// The version of both programs, from the project's version.
QString programVersion();

} // namespace orvane
