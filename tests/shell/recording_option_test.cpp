// A recording given on the command line takes orvane.wav's place wherever that one plays;
// the silencer still comes from the program folder.

#include "model/cycle.h"
#include "support/recorders.h"

#include <gtest/gtest.h>

namespace orvane::testing {
namespace {

TEST(RecordingOption, PlaysAtLoadWrapAndResetWhileTheSilencerStaysBesideTheProgram)
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString given = elsewhere.filePath(QStringLiteral("take 2.flac"));
    const QString silencer = folder.filePath(QStringLiteral("null.wav"));
    RecordingSound sound;
    RecordingAutomation automation;
    Principal window({.sound = &sound,
                      .automation = &automation,
                      .programFolder = folder.path(),
                      .manualClock = true,
                      .recording = given});

    window.Form_Load();
    EXPECT_EQ(sound.paths, QStringList{given});
    for (int tick = 1; tick <= kCycleTicks; ++tick) // to the last tick, then the wrap
        window.Timer1_Timer();
    EXPECT_EQ(sound.paths, (QStringList{given, given}));
    window.Command1_Click();
    EXPECT_EQ(sound.paths, (QStringList{given, given, silencer, given}));
    window.Form_Unload();
    EXPECT_EQ(sound.paths.last(), silencer);
}

} // namespace
} // namespace orvane::testing
