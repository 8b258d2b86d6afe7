#include "built_files.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QStringList kProgramFiles = programFiles();
const QString kIcon = QStringLiteral("hicolor/256x256/apps/orvane.png");

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the generator the build runs, as a fresh process, into a folder of its own.
bool generate(const QString &folder)
{
    QProcess generator;
    generator.start(builtPath(QStringLiteral("assets/orvane-assets")), QStringList{folder} << kProgramFiles << kIcon);
    return generator.waitForFinished(120000) && generator.exitStatus() == QProcess::NormalExit &&
           generator.exitCode() == 0;
}

// Two runs of the generator, and the build itself, give the same bytes for every file.
TEST(Reproducible, EveryRunGivesTheSameBytes)
{
    QTemporaryDir first;
    QTemporaryDir second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    ASSERT_EQ(kProgramFiles.size(), 6) << "the build lists other than six files beside the program";
    ASSERT_TRUE(generate(first.path()));
    ASSERT_TRUE(generate(second.path()));
    for (const QString &name : kProgramFiles) {
        const QByteArray made = bytesOf(QDir(first.path()).filePath(name));
        ASSERT_FALSE(made.isEmpty()) << qPrintable(name);
        EXPECT_TRUE(made == bytesOf(QDir(second.path()).filePath(name))) << qPrintable(name) << " differs between runs";
        EXPECT_TRUE(made == builtBytes(name)) << qPrintable(name) << " differs from the build's";
    }
    const QByteArray icon = bytesOf(QDir(first.path()).filePath(kIcon));
    EXPECT_FALSE(icon.isEmpty());
    EXPECT_TRUE(icon == bytesOf(QDir(second.path()).filePath(kIcon))) << "the icon differs between runs";
    EXPECT_TRUE(icon == builtBytes(QStringLiteral("assets/icons/") + kIcon)) << "the icon differs from the build's";
}

// The creation date is the one thing the PDF writer varies by itself; it is fixed.
TEST(Reproducible, DocumentsCarryAFixedCreationDate)
{
    for (const char *name : {"Quelvaria.pdf", "Quelvarish.pdf"})
        EXPECT_TRUE(builtBytes(QString::fromLatin1(name)).contains("/CreationDate (D:20010801120000")) << name;
}

// An unknown name is an error that names the file, not a silently empty one.
TEST(Generator, RefusesAnUnknownFile)
{
    QTemporaryDir folder;
    QProcess generator;
    generator.start(builtPath(QStringLiteral("assets/orvane-assets")), {folder.path(), QStringLiteral("portada.png")});
    ASSERT_TRUE(generator.waitForFinished(30000));
    EXPECT_NE(generator.exitCode(), 0);
    EXPECT_TRUE(generator.readAllStandardError().contains("portada.png"));
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("portada.png"))));
}

} // namespace
