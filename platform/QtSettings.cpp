// The settings store on QSettings.
#include "platform/QtSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Stores integers and strings in a per-user INI file, each value addressed as section/key, and
// tells whether that file can be written. The write methods return true at once because QSettings
// saves later; a failed save shows in Flush, which takes its text from WriteProblem.
QString KeyOf(const std::string& section, const std::string& key) {
    return QString::fromStdString(section) + '/' + QString::fromStdString(key);
}
}  // namespace

CQtSettings::CQtSettings()
    : m_Settings(QSettings::IniFormat, QSettings::UserScope, "Lorvane Suite", "Tesmara") {}

int CQtSettings::GetProfileInt(const std::string& section, const std::string& key, int def) {
    const QVariant v = m_Settings.value(KeyOf(section, key));
    if (!v.isValid()) return def;
    bool ok = false;
    // Values are 32-bit: colours with all bits set come back through the unsigned form.
    const qlonglong n = v.toLongLong(&ok);
    // Both readings of a 32-bit value are accepted: -1 and 4294967295 each end as -1, while
    // 4294967296 is out of range and gives the default.
    if (!ok || n < INT32_MIN || n > UINT32_MAX) return def;
    return static_cast<int>(static_cast<uint32_t>(n));
}

bool CQtSettings::WriteProfileInt(const std::string& section, const std::string& key, int value) {
    m_Settings.setValue(KeyOf(section, key), value);
    return true;
}

std::string CQtSettings::GetProfileString(const std::string& section, const std::string& key,
                                          const std::string& def) {
    const QVariant v = m_Settings.value(KeyOf(section, key));
    return v.isValid() ? v.toString().toStdString() : def;
}

bool CQtSettings::WriteProfileString(const std::string& section, const std::string& key,
                                     const std::string& value) {
    m_Settings.setValue(KeyOf(section, key), QString::fromStdString(value));
    return true;
}

bool CQtSettings::Flush(std::string* why) {
    // Must come before the status check, since sync does the writing whose error status reports.
    m_Settings.sync();
    if (m_Settings.status() == QSettings::NoError) return true;
    if (why) *why = WriteProblem().toStdString();
    return false;
}

QString CQtSettings::WriteProblem() const {
    const QFileInfo file(m_Settings.fileName());
    QString folder = file.absolutePath();
    // The nearest existing folder decides whether the settings folder can be made.
    QFileInfo probe(folder);
    // The second test ends the climb at the root, which is its own parent. If /home/u exists but
    // /home/u/.config does not, /home/u is the folder probed.
    while (!probe.exists() && probe.absoluteFilePath() != probe.absolutePath())
        probe = QFileInfo(probe.absolutePath());
    const bool ok = file.exists() ? file.isWritable() : (probe.isDir() && probe.isWritable());
    if (ok && m_Settings.status() == QSettings::NoError) return {};
    return QString("The settings cannot be saved: %1 is not writable.")
        .arg(QDir::toNativeSeparators(file.exists() ? file.absoluteFilePath() : folder));
}
