// The interface face: the named proportional faces first, whatever the machine's default,
// and never a monospace face; on the real font database, the application's font after
// UseInterfaceFont is proportional (ctest runs this also with only the Liberation fonts,
// where fontconfig's "sans-serif" is Liberation Mono).
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include "platform/InterfaceFont.h"

namespace {

TEST(InterfaceFont, ChoosesTheFirstNamedProportionalFaceElseTheDefaultElseAnyProportional) {
    const QStringList mono = {"Liberation Mono", "DejaVu Sans Mono", "Noto Mono", "Bravura"};
    const auto proportional = [&](const QString& f) { return !mono.contains(f); };
    struct Case {
        const char* what;
        QStringList installed;
        QString systemDefault;
        QString expected;
    };
    const Case cases[] = {
        {"only the Liberation fonts: Sans, not the Mono fontconfig gives for sans-serif",
         {"Liberation Mono", "Liberation Sans", "Liberation Serif"},
         "Liberation Mono",
         "Liberation Sans"},
        {"the package's face before the desktop's default",
         {"Cantarell", "Liberation Sans", "DejaVu Sans"},
         "Cantarell",
         "DejaVu Sans"},
        {"names match whatever their case", {"liberation sans"}, "", "Liberation Sans"},
        {"the next named face when the first is missing",
         {"DejaVu Sans Mono", "Liberation Sans"},
         "DejaVu Sans Mono",
         "Liberation Sans"},
        {"no named face: the proportional default",
         {"Cantarell", "Noto Mono"},
         "Cantarell",
         "Cantarell"},
        {"no named face, a monospace default: the first proportional family",
         {"Noto Mono", "Bravura", "Ubuntu", "Cantarell"},
         "Noto Mono",
         "Ubuntu"},
        {"nothing proportional at all: none", {"Noto Mono", "Liberation Mono"}, "Noto Mono", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseInterfaceFamily(c.installed, c.systemDefault, proportional).toStdString(),
                  c.expected.toStdString())
            << c.what;
}

TEST(InterfaceFont, TheApplicationFontIsAProportionalFaceAtTheDefaultSize) {
    if (!QGuiApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_platform";
        static char* argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);  // never destroyed: Qt tears down its globals first
    }
    const double size = QGuiApplication::font().pointSizeF();
    const QString family = UseInterfaceFont();
    ASSERT_FALSE(family.isEmpty()) << "no proportional font is installed";
    const QFontInfo info(QGuiApplication::font());
    EXPECT_EQ(info.family(), family);
    EXPECT_FALSE(info.fixedPitch()) << family.toStdString();
    EXPECT_EQ(QGuiApplication::font().pointSizeF(), size);
    // The first named face installed: the package depends on DejaVu Sans and Liberation Sans,
    // and setup.sh installs them (with only the Liberation fonts, Liberation Sans).
    const QStringList installed = QFontDatabase::families();
    QString expected;
    for (const QString& face : InterfaceFaces())
        if (expected.isEmpty() && installed.contains(face)) expected = face;
    EXPECT_EQ(family, expected);
    EXPECT_TRUE(family == "DejaVu Sans" || family == "Liberation Sans") << family.toStdString();
}

}  // namespace
