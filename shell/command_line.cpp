/*
 * Turns a program's argument list into either a go-ahead or an exit status, and prints help,
 * version and error lines on the way. `parseCommandLine` declares the caller's options to Qt's
 * parser, deals with parse errors, help, version and stray arguments in that order, then hands
 * each value to its option's `take`. The option builders here supply such `take` functions, which
 * write through references into the caller's variables and return an empty string on success.
 * Problems end in `usageError` or `systemError`, which print one line and return the status. None
 * of it needs an application object.
 */
#include "shell/command_line.h"

#include "core/key_help.h"
#include "media/regular_file.h"
#include "shell/system_path.h"

#include <QCommandLineParser>

#include <algorithm>
#include <climits>
#include <cstdio>

#include <unistd.h>

namespace orvane {

namespace {

// How the user wrote an option the parser does not know, dashes included.
QString asWritten(const QString &name, const QStringList &arguments)
{
    // Skips the program's name. The parser reports unknown names without dashes or value, so each
    // argument is reduced the same way to compare: `--foo=3` becomes `foo`, and `--foo` is
    // returned.
    for (const QString &argument : arguments.mid(1)) {
        QString stripped = argument.section(QLatin1Char('='), 0, 0);
        while (stripped.startsWith(QLatin1Char('-')))
            stripped.remove(0, 1);
        // The dash is tested on the argument itself, so a plain word equal to the name is not
        // taken for the option.
        if (argument.startsWith(QLatin1Char('-')) && stripped == name)
            return argument.section(QLatin1Char('='), 0, 0);
    }
    // No argument matched, so the usual spelling is rebuilt: one dash for a single letter, two for
    // a longer name.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Unknown options are reported ahead of the parser's other errors, in our own words.
QString firstParseError(const QCommandLineParser &parser, const QStringList &arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return QStringLiteral("unknown option '%1'").arg(readable(asWritten(unknown.first(), arguments)));
    QString text = parser.errorText();
    // The text goes in the middle of `program: message (see ...)`, so the parser's sentence loses
    // its full stop and its capital.
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // Indexing the first character of an empty string is not allowed.
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// Takes the last name, so an option declared as `o` and `out` is called `--out` in messages,
// whichever the user typed.
QString optionAsWritten(const QCommandLineOption &option)
{
    const QString name = option.names().last();
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Qt's own options, which the application object takes from the command line itself: each
// with the name of its value, or none for a flag. They are accepted here and left in place.
struct QtOption {
    const char *name;
    // Null for a flag. An option that takes a value needs a name here, or the parser would leave
    // the `xcb` of `-platform xcb` as a stray argument, which is refused.
    const char *valueName;
};

constexpr QtOption kQtOptions[] = {
    {"platform", "NAME"},      {"platformpluginpath", "PATH"},
    {"platformtheme", "NAME"}, {"plugin", "NAME"},
    {"qwindowgeometry", "G"},  {"qwindowtitle", "TITLE"},
    {"qwindowicon", "ICON"},   {"geometry", "G"},
    {"title", "TITLE"},        {"icon", "ICON"},
    {"display", "DISPLAY"},    {"name", "NAME"},
    {"visual", "ID"},          {"ncols", "N"},
    {"cmap", nullptr},         {"sync", nullptr},
    {"nograb", nullptr},       {"dograb", nullptr},
    {"reverse", nullptr},      {"session", "ID"},
    {"style", "STYLE"},        {"stylesheet", "FILE"},
    {"widgetcount", nullptr},  {"qmljsdebugger", "VALUE"},
};

constexpr int kHelpColumns = 79;

// `text` broken at spaces into lines of at most kHelpColumns characters, every line after
// the first indented by `indent`, which the first is taken to stand at.
QString wrapped(const QString &text, int indent = 0)
{
    // `column` counts characters after the indent. With an indent of 10 and 60 characters placed,
    // a word of 8 makes 10 + 60 + 1 + 8 = 79 and stays; one of 9 starts a new line. A word too
    // long for any line is left whole on its own. Runs of spaces become one, and empty text stays
    // empty.
    QString lines;
    int column = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (column > 0 && indent + column + 1 + word.size() > kHelpColumns) {
            lines += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = 0;
        } else if (column > 0) {
            lines += QLatin1Char(' ');
            ++column;
        }
        lines += word;
        column += word.size();
    }
    return lines;
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// `name` from the working directory, when it is not absolute already.
QString absolutePath(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')))
        return name;
    // The working directory as the system names it: Qt's would lose bytes that are not UTF-8.
    QByteArray folder(PATH_MAX, Qt::Uninitialized);
    // With no working directory to be had, the name stays relative rather than failing the option.
    if (!::getcwd(folder.data(), folder.size()))
        return name;
    // The buffer was made at full size and uninitialised, so it is cut at the terminator `getcwd`
    // wrote. The root folder already ends in a slash and gets no second one.
    folder.truncate(qstrlen(folder.constData()));
    return fromSystemPath(folder) + (folder.endsWith('/') ? QString() : QStringLiteral("/")) + name;
}

} // namespace

QString programVersion()
{
    // `ORVANE_VERSION` must be defined as a string literal for `QStringLiteral` to accept it.
    return QStringLiteral(ORVANE_VERSION);
}

QStringList argumentList(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << fromSystemPath(argv[i]);
    return arguments;
}

int usageError(const QString &program, const QString &message)
{
    // Both values are filled in by one `arg` call, so a `%1` inside the message, which may quote
    // what the user typed, is not replaced in turn.
    print(stderr, QStringLiteral("%1: %2 (see %1 --help)\n").arg(program, message));
    return kUsageStatus;
}

int systemError(const QString &program, const QString &message)
{
    print(stderr, QStringLiteral("%1: %2\n").arg(program, message));
    return kSystemStatus;
}

// The returned option holds a reference to `recording`, which must outlive it.
CommandOption recordingOption(const QString &description, QString &recording)
{
    return {{QStringLiteral("recording")},
            description,
            QStringLiteral("FILE"),
            [&recording](const QString &value) {
                // Opened as the player will open it, so the reason is the one it would meet.
                std::string reason;
                const int fd = media::openRegularFile(systemPath(value).toStdString(), reason);
                // The descriptor serves only to test the file and is closed at once. On failure
                // `recording` keeps its old value.
                if (fd < 0)
                    return QStringLiteral("--recording: cannot read '%1': %2")
                        .arg(readable(value), QString::fromLocal8Bit(reason.c_str()));
                ::close(fd);
                recording = absolutePath(value);
                return QString();
            },
            kSystemStatus};
}

QString keysForHelp()
{
    const std::vector<KeyHelpLine> lines = keyHelp();
    qsizetype width = 0;
    for (const KeyHelpLine &line : lines)
        width = std::max(width, QString::fromStdString(line.keys).size());
    // Two spaces before the keys and two after them: with the longest keys 9 characters wide,
    // descriptions start, and wrap back to, column 13 counted from 0. The negative field width
    // below pads the keys on the right.
    const int indent = 2 + int(width) + 2;
    QString text = QStringLiteral("\nKeys:\n");
    for (const KeyHelpLine &line : lines)
        text += QStringLiteral("  %1  %2\n")
                    .arg(QString::fromStdString(line.keys), -int(width))
                    .arg(wrapped(QString::fromStdString(line.does), indent));
    return text + wrapped(QString::fromStdString(keyHelpNote())) + QLatin1Char('\n');
}

CommandOption offsetOption(const QString &description, std::int64_t most, std::int64_t &offset, bool &given)
{
    return {{QStringLiteral("offset")},
            description,
            QStringLiteral("MS"),
            [most, &offset, &given](const QString &value) {
                // Rounded toward zero, so a limit of 1500500 microseconds allows 1500 ms. Checking
                // in milliseconds first also keeps the multiplication by 1000 below within `most`,
                // so it cannot overflow.
                const qint64 mostMs = most / 1000;
                bool number = false;
                const qint64 ms = value.toLongLong(&number);
                if (!number || ms < -mostMs || ms > mostMs)
                    return QStringLiteral("--offset: '%1' is not a whole number of milliseconds from %2 to %3")
                        .arg(readable(value))
                        .arg(-mostMs)
                        .arg(mostMs);
                offset = ms * 1000;
                // Lets the caller tell `--offset 0` from no option at all. It is never cleared
                // here, so the caller must start it as false.
                given = true;
                return QString();
            }};
}

std::optional<int> parseCommandLine(const QString &program, const QString &summary,
                                    const std::vector<CommandOption> &options, const QStringList &arguments,
                                    QtOptions qtOptions, const QString &afterOptions)
{
    QCommandLineParser parser;
    QString description = summary;
    if (qtOptions == QtOptions::Taken)
        description += QStringLiteral("\n\nIt takes Qt's own options too, such as -platform NAME, -display DISPLAY "
                                      "and -style STYLE.");
    // Wrapped one line at a time, since `wrapped` breaks only at spaces; the empty strings between
    // paragraphs survive as blank lines.
    QStringList paragraphs = description.split(QLatin1Char('\n'));
    for (QString &paragraph : paragraphs)
        paragraph = wrapped(paragraph);
    parser.setApplicationDescription(paragraphs.join(QLatin1Char('\n')));
    // "-xyz" is one unknown option, named as written, not three.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    // Kept in the same order as `options`, so that index i means the same option in both when the
    // values are handed out.
    std::vector<QCommandLineOption> declared;
    for (const CommandOption &option : options) {
        declared.emplace_back(option.names, option.description, option.valueName);
        parser.addOption(declared.back());
    }
    if (qtOptions == QtOptions::Taken) {
        for (const QtOption &row : kQtOptions) {
            QCommandLineOption option(QString::fromLatin1(row.name), QString(),
                                      row.valueName ? QString::fromLatin1(row.valueName) : QString());
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }

    // `parse` reports failure and returns, where `process` would end the program itself. An
    // unknown option is therefore an error even beside `--help`.
    if (!parser.parse(arguments))
        return usageError(program, firstParseError(parser, arguments));
    if (parser.isSet(help)) {
        // The parser names the program only once an application object exists, and this runs
        // before one does.
        const QString text = parser.helpText();
        // The first line of the parser's text is its own usage line; everything up to the first
        // newline is replaced by ours.
        print(stdout, QStringLiteral("Usage: %1 [options]\n").arg(program) +
                          text.mid(text.indexOf(QLatin1Char('\n')) + 1) + afterOptions);
        return 0;
    }
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(program, programVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            program, QStringLiteral("unexpected argument '%1'").arg(readable(parser.positionalArguments().first())));

    // Holds one name per occurrence, so `-o a --out b` counts as two for an option with both names
    // and is refused.
    const QStringList given = parser.optionNames();
    // Values are taken in the order of `options`, not of the command line. When one is refused,
    // those before it have already written their results, so the caller should not use them after
    // a status is returned.
    for (std::size_t i = 0; i < options.size(); ++i) {
        const QCommandLineOption &option = declared[i];
        if (!parser.isSet(option))
            continue;
        const auto times = std::count_if(given.begin(), given.end(),
                                         [&](const QString &name) { return option.names().contains(name); });
        if (times > 1)
            return usageError(program, QStringLiteral("%1 is given more than once").arg(optionAsWritten(option)));
        const QString value = option.valueName().isEmpty() ? QString() : parser.value(option);
        const QString problem = options[i].take(value);
        if (!problem.isEmpty())
            return options[i].problemStatus == kSystemStatus ? systemError(program, problem)
                                                             : usageError(program, problem);
    }
    // Distinct from 0, which tells the caller to end successfully after help or version.
    return std::nullopt;
}

} // namespace orvane
