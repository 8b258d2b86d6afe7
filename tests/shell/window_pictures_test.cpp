// The window's pictures read ahead of the window: each as the folder holds it, and nothing
// where the folder holds no readable picture, without waiting on what is not a file.

#include "shell/window_pictures.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane {
namespace {

TEST(PicturesReadAhead, AreEachPictureTheLayoutNamesAndNothingElse)
{
    QTemporaryDir folder;
    QImage cover(40, 30, QImage::Format_RGB32);
    cover.fill(Qt::blue);
    ASSERT_TRUE(cover.save(folder.filePath(QStringLiteral("portada.jpg")), "JPEG"));
    // Not a picture, and a FIFO, whose reading would never end.
    QFile text(folder.filePath(QStringLiteral("pintura.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QTemporaryDir other;
    ASSERT_EQ(::mkfifo(QFile::encodeName(other.filePath(QStringLiteral("portada.jpg"))).constData(), 0600), 0);
    cover.save(other.filePath(QStringLiteral("pintura.jpg")), "JPEG");

    WindowPictures pictures(folder.path());
    const QImage read = pictures.take(QStringLiteral("portada.jpg"));
    EXPECT_EQ(read.size(), QSize(40, 30));
    EXPECT_GT(read.pixelColor(20, 15).blue(), 240);
    EXPECT_LT(read.pixelColor(20, 15).red(), 15);
    EXPECT_TRUE(pictures.take(QStringLiteral("pintura.jpg")).isNull()) << "not a picture";
    EXPECT_TRUE(pictures.take(QStringLiteral("orvane.wav")).isNull()) << "no picture of the layout";

    WindowPictures beside(other.path());
    EXPECT_TRUE(beside.take(QStringLiteral("portada.jpg")).isNull()) << "a FIFO";
    EXPECT_EQ(beside.take(QStringLiteral("pintura.jpg")).size(), QSize(40, 30));
    EXPECT_TRUE(WindowPictures(QDir(folder.path()).filePath(QStringLiteral("missing")))
                    .take(QStringLiteral("portada.jpg"))
                    .isNull());
}

} // namespace
} // namespace orvane
