#include "fonts.h"

#include <QStringList>

QFont layoutFont(const QString& family, double points, bool bold) {
    QFont font;
    QStringList families;
    if (family == QStringLiteral("Arial Black")) {
        families = {QStringLiteral("Arial Black"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("DejaVu Sans")};
        font.setWeight(QFont::Black);
    } else {
        families = {family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
    }
    font.setFamilies(families);
    font.setPointSizeF(points);
    return font;
}

QFont defaultWindowFont() {
    return layoutFont(QStringLiteral("MS Sans Serif"), 8.25, false);
}

QFont withoutLigatures(QFont font) {
    // Qt shapes text without ligatures once a font has any letter spacing; the least it keeps,
    // 1/64 of a pixel, moves nothing a reader could see.
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 64);
    return font;
}
