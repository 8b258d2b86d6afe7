#pragma once

#include <QString>

namespace orvane {

// The file names the program uses, as its own literals: a backslash, then the name.
inline constexpr const char *kRecordingWav = "\\orvane.wav";
inline constexpr const char *kSilencerWav = "\\null.wav";

// The folder that holds the executable, whatever the working directory, byte for byte (a
// name from fromSystemPath()).
QString programFolder();

// The program folder joined with a literal such as "\orvane.wav", with the platform's
// separator in place of the literal's backslash.
QString programFolderPath(const QString &folder, const QString &literal);
// orvane.wav in the program folder: the recording unless the command line names another.
QString recordingBeside(const QString &folder);

} // namespace orvane
