#include "uikit/QRLFont.h"

#include "uikit/ResourceBytes.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace QRLFontSize {
void set(QFont &font, double points)
{
    if (!std::isfinite(points))
        points = 12.0;
    font.setPixelSize(std::max(1, int(std::lround(points))));
}

QFont withSize(QFont font, double points)
{
    set(font, points);
    return font;
}

double of(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * 96.0 / 72.0;
}
} // namespace QRLFontSize

namespace {
struct FontFile
{
    const char *file;
    const char *family;
};

FontFile fileFor(QRLFontName name)
{
    switch (name) {
    case QRLFontName::sfProDisplayRegular:
        return {"SF-Pro-Display-Regular.otf", "SF Pro Display"};
    }
    return {"SF-Pro-Display-Regular.otf", "SF Pro Display"};
}

QFont faceAt(const QString &family, QFont::Weight weight, double size)
{
    QFont f(family);
    f.setWeight(weight);
    QRLFontSize::set(f, size);
    return f;
}
} // namespace

QFont QRLFont::systemFont(double size, QFont::Weight weight)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setWeight(weight);
    QRLFontSize::set(f, size);
    return f;
}

bool QRLFont::hasFamily(const QString &family)
{
    return QFontDatabase::hasFamily(family);
}

QFont QRLFont::getFont(QRLFontName name, double size)
{
    const FontFile file = fileFor(name);
    const QString path = QStringLiteral(":/fonts/%1").arg(QLatin1String(file.file));
    if (QFile::exists(path)) {
        // Registering once per file keeps the application font list from growing.
        static QHash<QString, QString> registered;
        auto it = registered.find(path);
        if (it == registered.end()) {
            const QByteArray data = resourceBytes(path);
            const int id = data.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(data);
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            it = registered.insert(path, families.value(0));
        }
        if (!it->isEmpty())
            return faceAt(*it, QFont::Normal, size);
        return systemFont(size);
    }
    // Not shipped: the family name goes through the app's font substitutions.
    const QString family = QLatin1String(file.family);
    if (hasFamily(family) || !QFont::substitutes(family).isEmpty())
        return faceAt(family, QFont::Normal, size);
    return systemFont(size);
}

QFont QRLFont::rubikRegularWithSize(double size)
{
    return hasFamily(QStringLiteral("Rubik")) ? faceAt(QStringLiteral("Rubik"), QFont::Normal, size)
                                              : systemFont(size);
}

QFont QRLFont::rubikBoldWithSize(double size)
{
    return hasFamily(QStringLiteral("Rubik")) ? faceAt(QStringLiteral("Rubik"), QFont::Bold, size)
                                              : systemFont(size, QFont::Bold);
}

QFont QRLFont::rubikMediumWithSize(double size)
{
    return hasFamily(QStringLiteral("Rubik")) ? faceAt(QStringLiteral("Rubik"), QFont::Medium, size)
                                              : systemFont(size, QFont::Medium);
}
