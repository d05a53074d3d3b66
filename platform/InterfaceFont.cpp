// The interface face by name, never a monospace fallback.
#include "platform/InterfaceFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

// Picks one proportional Latin family and makes it the application font. UseInterfaceFont supplies
// the installed families, the platform's default and a Qt-backed test to ChooseInterfaceFamily,
// which tries this list first, then the default, then whatever else passes. The choice itself asks
// Qt nothing, so it depends only on its arguments.
QStringList InterfaceFaces() {
    return {"DejaVu Sans", "Liberation Sans", "Noto Sans", "Nimbus Sans", "FreeSans"};
}

QString ChooseInterfaceFamily(const QStringList& installed, const QString& systemDefault,
                              const std::function<bool(const QString&)>& proportionalText) {
    for (const QString& face : InterfaceFaces())
        if (installed.contains(face, Qt::CaseInsensitive) && proportionalText(face)) return face;
    if (!systemDefault.isEmpty() && proportionalText(systemDefault)) return systemDefault;
    for (const QString& family : installed)
        if (proportionalText(family)) return family;
    return {};
}

QString UseInterfaceFont() {
    const QFont current = QGuiApplication::font();
    const auto proportionalText = [](const QString& family) {
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
        // A symbol font may also report Latin, so it is excluded separately.
        return !QFontDatabase::isFixedPitch(family) && systems.contains(QFontDatabase::Latin) &&
               !systems.contains(QFontDatabase::Symbol);
    };
    const QString family = ChooseInterfaceFamily(QFontDatabase::families(),
                                                 QFontInfo(current).family(), proportionalText);
    if (family.isEmpty()) return family;
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    // pointSizeF() is -1 when the default font's size was set in pixels; the new font then keeps
    // its own default size.
    if (current.pointSizeF() > 0) font.setPointSizeF(current.pointSizeF());
    QGuiApplication::setFont(font);
    return family;
}
