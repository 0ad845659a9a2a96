// The compiled-in pictures: every path loads at its size, the icons show what they should, and
// the sharp variants show the same picture as the plain ones.
#include <QImage>
#include <QTest>

#include <cmath>

namespace {

// A path that cannot be loaded gives a null image, which stays null through the conversion, so
// callers can still test for it. The common format lets pixels and alpha be read alike however the
// PNG stores them.
QImage Load(const QString& path)
{
    QImage image(path);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Which of red, green, blue, yellow a pixel is closest to.
QString Hue(QRgb p)
{
    // These are fixed thresholds, not distances: a channel must be clearly high (above 160) or
    // clearly low (below 100), and anything between gives "other". The four cases cannot overlap,
    // so their order does not matter.
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (r > 160 && g > 160 && b < 100)
        return QStringLiteral("yellow");
    if (r > 160 && g < 100 && b < 100)
        return QStringLiteral("red");
    if (g > 160 && r < 100 && b < 100)
        return QStringLiteral("green");
    if (b > 160 && r < 100 && g < 100)
        return QStringLiteral("blue");
    return QStringLiteral("other");
}

} // namespace

// Qt Test runs a slot once for each row of the `_data` slot with the same name, so a new picture
// needs only a new row. The class is declared in a .cpp file, which is why the generated moc file
// is included at the end.
class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void loadsAtItsSize_data()
    {
        // The column names and types must match the QFETCH lines in the test. The @2x rows are
        // exactly double: 465 x 444 becomes 930 x 888.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size");
        QTest::newRow("sky") << ":/pictures/sky.png" << QSize(465, 444);
        QTest::newRow("sky@2x") << ":/pictures/sky@2x.png" << QSize(930, 888);
        QTest::newRow("virel16") << ":/pictures/virel16.png" << QSize(16, 16);
        QTest::newRow("virel") << ":/pictures/virel.png" << QSize(32, 32);
        QTest::newRow("virel64") << ":/pictures/virel64.png" << QSize(64, 64);
        QTest::newRow("about") << ":/pictures/about.png" << QSize(61, 166);
        QTest::newRow("about@2x") << ":/pictures/about@2x.png" << QSize(122, 332);
        QTest::newRow("smiley16") << ":/pictures/smiley16.png" << QSize(16, 16);
        QTest::newRow("smiley") << ":/pictures/smiley.png" << QSize(32, 32);
        QTest::newRow("smiley64") << ":/pictures/smiley64.png" << QSize(64, 64);
    }
    void loadsAtItsSize()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image = Load(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), size);
    }

    void iconHasGreenRedBlueYellowSquares_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("16") << ":/pictures/virel16.png";
        QTest::newRow("32") << ":/pictures/virel.png";
        QTest::newRow("64") << ":/pictures/virel64.png";
    }
    void iconHasGreenRedBlueYellowSquares()
    {
        QFETCH(QString, path);
        const QImage icon = Load(path);
        const int quarter = icon.width() / 4;
        // Mirrors `quarter` from the far side. At 16 pixels the samples fall on 4 and 11, inside
        // the plain faces and clear of rim, bevel and gap.
        const int threeQuarters = icon.width() - 1 - quarter;
        QCOMPARE(Hue(icon.pixel(quarter, quarter)), QStringLiteral("green"));
        QCOMPARE(Hue(icon.pixel(threeQuarters, quarter)), QStringLiteral("red"));
        QCOMPARE(Hue(icon.pixel(quarter, threeQuarters)), QStringLiteral("blue"));
        QCOMPARE(Hue(icon.pixel(threeQuarters, threeQuarters)), QStringLiteral("yellow"));
    }

    void smileyIsAYellowRoundFace_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("16") << ":/pictures/smiley16.png";
        QTest::newRow("32") << ":/pictures/smiley.png";
        QTest::newRow("64") << ":/pictures/smiley64.png";
    }
    void smileyIsAYellowRoundFace()
    {
        QFETCH(QString, path);
        const QImage face = Load(path);
        const int n = face.width();
        // This point lies between the eyes and above the mouth: (8, 5) at 16 pixels and (16, 10)
        // at 32.
        QCOMPARE(Hue(face.pixel(n / 2, n / 3)), QStringLiteral("yellow"));
        // The opposite corners lie outside the circle, so they must be fully transparent.
        QCOMPARE(qAlpha(face.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(face.pixel(n - 1, n - 1)), 0);
    }

    // The part of the sky that the main window shows holds both clear blue and white cloud.
    void skyShowsBlueAndClouds()
    {
        const QImage sky = Load(QStringLiteral(":/pictures/sky.png"));
        int blue = 0;
        int white = 0;
        for (int y = 0; y < 136; ++y) {
            for (int x = 0; x < 363; ++x) {
                const QRgb p = sky.pixel(x, y);
                // No pixel counts twice: with red above 230, blue can exceed it by at most 24.
                // Shaded cloud such as (160, 175, 204) counts as neither.
                if (qBlue(p) > qRed(p) + 60)
                    ++blue;
                if (qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230)
                    ++white;
            }
        }
        // Of 49368 pixels, more than 9873 must be blue and more than 4936 white.
        const int all = 363 * 136;
        QVERIFY2(blue > all / 5, qPrintable(QString::number(blue)));
        QVERIFY2(white > all / 10, qPrintable(QString::number(white)));
    }

    // A HiDPI screen must show the same picture, only sharper.
    void sharpVariantShowsTheSamePicture_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sharpPath");
        QTest::newRow("sky") << ":/pictures/sky.png" << ":/pictures/sky@2x.png";
        QTest::newRow("about") << ":/pictures/about.png" << ":/pictures/about@2x.png";
        QTest::newRow("icon") << ":/pictures/virel.png" << ":/pictures/virel64.png";
        QTest::newRow("smiley") << ":/pictures/smiley.png" << ":/pictures/smiley64.png";
    }
    void sharpVariantShowsTheSamePicture()
    {
        QFETCH(QString, path);
        QFETCH(QString, sharpPath);
        const QImage plain = Load(path);
        // Smooth scaling averages the extra pixels down to the plain size, so the two can be
        // compared point by point.
        const QImage sharp = Load(sharpPath).scaled(plain.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double difference = 0.0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                const QRgb a = plain.pixel(x, y);
                const QRgb b = sharp.pixel(x, y);
                // Alpha is left out; only colour differences are summed.
                difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                              + std::abs(qBlue(a) - qBlue(b));
            }
        }
        // The mean difference per channel on the 0 to 255 scale. The limit of 8, about 3%, leaves
        // room for dithering and softened edges. For the 32-pixel icon the sum must stay below
        // 24576.
        const double perChannel = difference / (3.0 * plain.width() * plain.height());
        QVERIFY2(perChannel < 8.0, qPrintable(QString::number(perChannel)));
    }
};

// Images load without a window system, so the test runs without a display.
QTEST_GUILESS_MAIN(PicturesTest)
#include "tst_pictures.moc"
