// The rows of the progress report list.
#include "gui/ReportListModel.h"

#include "progress/ProgressNode.h"
#include "progress/ReportTexts.h"

// Presents a vector of record pointers to a view as a flat, read-only table. The view asks data
// for one cell at a time; Record turns the row into a pointer, and the text is built on each
// request. The records are not owned, so they must outlive their stay here, until the next
// SetRecords.
CReportListModel::CReportListModel(std::string defaultPath, std::string practicePath,
                                   QObject* parent)
    : QAbstractTableModel(parent),
      m_strDefaultPath(std::move(defaultPath)),
      m_strPracticePath(std::move(practicePath)) {}

// The reset makes attached views drop their selection and stored indexes, which would otherwise
// refer to the old rows.
void CReportListModel::SetRecords(std::vector<const CProgressNode*> records) {
    beginResetModel();
    m_Records = std::move(records);
    endResetModel();
}

const CProgressNode* CReportListModel::Record(int row) const {
    // An invalid index has row -1 and so gives nullptr, which data answers with an empty value.
    return row >= 0 && row < static_cast<int>(m_Records.size()) ? m_Records[row] : nullptr;
}

int CReportListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_Records.size());
}

int CReportListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kReportColumnCount;
}

QVariant CReportListModel::data(const QModelIndex& index, int role) const {
    const CProgressNode* r = Record(index.row());
    if (!r) return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(
            ReportColumnText(*r, index.column(), m_strDefaultPath, m_strPracticePath));
    if (role == Qt::ToolTipRole && index.column() == kColName)
        return QString::fromStdString(r->m_Exercise);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

QVariant CReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kReportColumnCount)
        return QString(kReportColumnTitles[section]);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    return QAbstractTableModel::headerData(section, orientation, role);
}
