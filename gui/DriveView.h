// CDriveView: the exercise browser, a tree of the library below the root folder named
// by DefaultPath.txt beside the program: folders, exercise sets (folders whose name
// ends in ".lvq") and exercises, each level in alphabetical order. A folder is read when
// it is first opened, so a large library costs the start nothing.
#pragma once
#include <QHash>
#include <QTreeWidget>
#include <functional>

#include "progress/BestGrades.h"

class CDriveView : public QTreeWidget {
  public:
    // Item kinds, as the pictures show them.
    enum EImage { kFolder = 0, kSet = 1, kExercise = 2 };

    // Builds the tree from the library root read from dataFolder/DefaultPath.txt.
    explicit CDriveView(const QString& dataFolder, QWidget* parent = nullptr);

    // The library root: the first line of DefaultPath.txt, else the current directory.
    QString ReadRoot();
    // Fills one level of the tree below a parent from a folder (empty: the root); its
    // folders and sets are read when they are opened (EnsureFilled).
    void FillTree(const QString& path, QTreeWidgetItem* parent);
    // Reads a folder's or a set's entries into the tree, once.
    void EnsureFilled(QTreeWidgetItem* item);
    // Shows a folder outside the library as a top-level item with the given text (again,
    // with what it holds now, when it is shown already); nothing while it does not exist.
    void ShowFolderItem(const QString& text, const QString& folder);
    // The path of an item relative to the root.
    static QString GetItemPath(const QTreeWidgetItem* item);
    // The full path of the selected exercise, empty when the selection is no exercise.
    QString SelectedExercisePath() const;
    // Opens the selected exercise through the window; false when none is selected.
    bool OpenSelected();
    // Selects the item of the open exercise (a full path), its folders opened; with none in
    // the tree (a score, an empty path), no item is selected.
    void ShowOpenFile(const QString& path);
    // The kind of an item.
    static int ImageOf(const QTreeWidgetItem* item);

    // Shows each exercise's best grade (keyed by the exercise's full path) in the grade
    // column; exercises without one show nothing there.
    void SetBestGrades(const QHash<QString, CBestGrade>& best);
    // The grade column's text of an item ("" without a grade).
    static QString GradeText(const QTreeWidgetItem* item);
    // The item of a path relative to the root, or null; the folders on the way are read.
    QTreeWidgetItem* FindItem(const QString& relativePath);
    // The open folders and sets, as paths relative to the root, and opening them again
    // (paths that are no longer in the tree are passed over).
    QStringList OpenFolders() const;
    void SetOpenFolders(const QStringList& folders);
    // The width that shows every name and grade of the tree as far as it has been read.
    int ReadableWidth() const;

    QString m_Root;
    // Opens a file as if chosen in the open dialog (the window's routine).
    std::function<void(const QString&)> m_OpenFile;
    // Called after an opened folder's entries have been read into the tree.
    std::function<void()> m_Filled;
    // The context menu of an exercise (the "&Open" popup).
    std::function<QMenu*()> m_ContextMenu;

  protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // Shows an exercise's best grade from m_BestByPath (nothing for other items).
    void ShowGrade(QTreeWidgetItem* item) const;

    QString m_DataFolder;
    QHash<QString, CBestGrade> m_BestByPath;  // best grades by the exercise's clean full path
};
