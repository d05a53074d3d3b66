// The system clipboard adapter.
#include "platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// Puts a byte payload on the desktop clipboard under kMimeType and reads it back, so only data
// stored under that type counts as present. Each call asks QGuiApplication for the clipboard anew
// and keeps no state; without a clipboard all three methods report false. Reading replaces the
// caller's vector only on success.
bool CQtClipboard::SetData(const std::vector<uint8_t>& bytes) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    auto* data = new QMimeData;
    data->setData(kMimeType, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                        static_cast<qsizetype>(bytes.size())));
    clipboard->setMimeData(data);  // the clipboard owns the data from here
    return true;
}

bool CQtClipboard::GetData(std::vector<uint8_t>& bytes) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasFormat(kMimeType)) return false;
    const QByteArray payload = data->data(kMimeType);
    bytes.assign(payload.begin(), payload.end());
    return true;
}

bool CQtClipboard::HasData() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasFormat(kMimeType);
}
