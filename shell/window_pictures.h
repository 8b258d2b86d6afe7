#pragma once

#include <QImage>
#include <QString>

#include <future>
#include <map>

namespace orvane {

// The window's pictures, read from the program folder on a thread of their own from the
// moment they are asked for, so that building the window does not wait for the decoding.
// A missing or unreadable picture is a null image.
class WindowPictures {
public:
    explicit WindowPictures(const QString &programFolder);
    // No pictures at all, for a window whose pictures are never shown (a still of the
    // surface alone): their boxes stay empty and nothing is decoded.
    static WindowPictures none() { return WindowPictures(); }

    // The picture the layout names `fileName`, once it is read.
    QImage take(const QString &fileName);

private:
    WindowPictures() = default;

    std::future<std::map<QString, QImage>> reading_;
    std::map<QString, QImage> read_;
};

} // namespace orvane
