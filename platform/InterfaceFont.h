// The face the window's text is drawn in: a proportional sans-serif face asked for by name,
// the one the package depends on first. The window does not take what fontconfig makes of
// "sans-serif": with only the Liberation fonts installed that is Liberation Mono, and every
// label, list and menu would be drawn in a monospace face.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The faces asked for, in order: DejaVu Sans (fonts-dejavu-core, Debian's default face,
// which the package depends on: it also has the music signs and arrows the texts use), then
// Liberation Sans (fonts-liberation2, the face of the score's text, which the package depends
// on too), then other common proportional faces.
QStringList InterfaceFaces();

// The interface's family among the installed ones: the first of InterfaceFaces() installed
// and proportional; else the system's default family when it is proportional; else the first
// installed proportional family (in the order given). `proportionalText` tells whether a
// family is proportional and writes Latin text. Empty when no family is.
QString ChooseInterfaceFamily(const QStringList& installed, const QString& systemDefault,
                              const std::function<bool(const QString&)>& proportionalText);

// Makes the application's font that family, at the size of the platform's default font, and
// returns it; the default is kept when it is empty. Called once the application exists.
QString UseInterfaceFont();
