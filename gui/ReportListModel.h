// CReportListModel: the rows of the progress report window's list: the records shown, in
// list order, with the four column texts made as rows are drawn (so that a report of
// any length opens at once).
#pragma once
#include <QAbstractTableModel>
#include <string>
#include <vector>

class CProgressNode;

class CReportListModel : public QAbstractTableModel {
  public:
    CReportListModel(std::string defaultPath, std::string practicePath, QObject* parent = nullptr);

    // Replaces the rows.
    void SetRecords(std::vector<const CProgressNode*> records);
    const std::vector<const CProgressNode*>& Records() const { return m_Records; }
    const CProgressNode* Record(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    std::string m_strDefaultPath;
    std::string m_strPracticePath;
    std::vector<const CProgressNode*> m_Records;
};

// The column titles and first widths (pixels).
inline constexpr const char* kReportColumnTitles[4] = {"Name", "Grade", "Date", "Items Evaluated"};
inline constexpr int kReportColumnWidths[4] = {212, 48, 150, 180};
