// Reads each image named on the command line as a Qt program reads its icons,
// through QImageReader, and prints one line for each: its size and how many of
// its pixels show anything, or why it could not be read. PATH@SIZE reads a
// scalable image rendered at SIZE x SIZE.
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

namespace {

int shownPixels(const QImage& image) {
    int shown = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            shown += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return shown;
}

} // namespace

int main(int argc, char* argv[]) {
    const QGuiApplication application(argc, argv); // the image format plug-ins
    QTextStream out(stdout);
    bool allRead = true;
    for (const QString& argument : QGuiApplication::arguments().mid(1)) {
        const qsizetype at = argument.lastIndexOf(QLatin1Char('@'));
        const bool scaled = at > 0;
        QImageReader reader(scaled ? argument.left(at) : argument);
        if (scaled) {
            const int size = argument.mid(at + 1).toInt();
            reader.setScaledSize(QSize(size, size));
        }
        const QImage image = reader.read();
        if (image.isNull()) {
            out << argument << " unreadable: " << reader.errorString() << Qt::endl;
            allRead = false;
        } else {
            out << argument << ' ' << image.width() << ' ' << image.height() << ' '
                << shownPixels(image) << Qt::endl;
        }
    }
    return allRead ? 0 : 1;
}
