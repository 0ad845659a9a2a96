#include "Sky.h"

#include "Noise.h"

#include <algorithm>

namespace virel::pictures {

namespace {

constexpr std::uint32_t CloudSeed = 199U;

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

double SmoothStep(double edge0, double edge1, double v)
{
    const double t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Deep blue overhead, paler towards the horizon at the bottom of the picture.
Rgb SkyColour(double y)
{
    constexpr Rgb zenith{28.0, 92.0, 196.0};
    constexpr Rgb horizon{132.0, 186.0, 238.0};
    const double t = Clamp01(y / SkySize.height());
    return Mix(zenith, horizon, t * (2.0 - t) * 0.85);
}

// Cloud thickness at a logical point: billows stretched sideways and swirled by a second
// field, gathered into banks by a slower one so that clear blue shows between them.
double Thickness(const Noise& noise, double x, double y)
{
    const double wx = x + 28.0 * noise.Fractal(x / 120.0, y / 120.0, 3, 0.5);
    const double wy = y + 18.0 * noise.Fractal(x / 120.0 + 5.2, y / 120.0 + 1.3, 3, 0.5);
    const double billows = noise.Fractal(wx / 140.0, wy / 62.0, 6, 0.5);
    const double banks = noise.Gradient(x / 240.0 + 7.3, y / 140.0 + 3.1, 101U);
    return billows + 0.6 * banks;
}

} // namespace

QImage Sky(QSize area, QPoint origin, int scale)
{
    const Noise noise(CloudSeed);
    QImage image(area * scale, QImage::Format_RGB32);
    for (int py = 0; py < image.height(); ++py) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
        const double y = origin.y() + (py + 0.5) / scale;
        const Rgb sky = SkyColour(y);
        for (int px = 0; px < image.width(); ++px) {
            const double x = origin.x() + (px + 0.5) / scale;
            const double here = Thickness(noise, x, y);
            const double cover = SmoothStep(0.02, 0.42, here);
            // Light comes from above: where the cloud is thicker a little towards the sun,
            // this point lies in its shade.
            const double sunward = 0.5 * (Thickness(noise, x - 1.5, y - 4.0) + Thickness(noise, x - 3.0, y - 9.0));
            const double shade = Clamp01((sunward - here) * 2.6 + (here - 0.5) * 0.9);
            const Rgb lit{255.0, 255.0, 255.0};
            const Rgb shadow{160.0, 175.0, 204.0};
            const Rgb cloud = Mix(lit, shadow, shade);
            const Rgb out = Mix(sky, cloud, cover);
            line[px] = qRgb(static_cast<int>(out.r + 0.5), static_cast<int>(out.g + 0.5),
                            static_cast<int>(out.b + 0.5));
        }
    }
    return image;
}

} // namespace virel::pictures
