// The exercise browser tree.
#include "gui/DriveView.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTextStream>
#include <algorithm>

#include "app/ExerciseLibrary.h"
#include "gui/Icons.h"

namespace {
constexpr int kImageRole = Qt::UserRole + 1;
// The entry's own name on disk: the text shown lacks the extension, whose case may vary.
constexpr int kNameRole = Qt::UserRole + 2;
// Whether a folder's or a set's entries have been read into the tree.
constexpr int kFilledRole = Qt::UserRole + 3;
constexpr int kMaxDepth = 64;  // a folder loop (through links) ends here

// A new item of the tree, not yet placed.
QTreeWidgetItem* MakeItem(const QString& text, int image, const QString& name) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    // The whole name shows on hovering, where the narrow pane cuts it short.
    item->setToolTip(0, text);
    item->setData(0, kImageRole, image);
    item->setData(0, kNameRole, name);
    item->setIcon(0, BrowserIcon(image));
    return item;
}

// Inserts an item at its alphabetical place among the top-level items.
void InsertTopLevelSorted(QTreeWidget* tree, QTreeWidgetItem* item) {
    const int count = tree->topLevelItemCount();
    int at = 0;
    while (at < count && QString::compare(item->text(0), tree->topLevelItem(at)->text(0),
                                          Qt::CaseInsensitive) >= 0)
        ++at;
    tree->insertTopLevelItem(at, item);
}
}  // namespace

CDriveView::CDriveView(const QString& dataFolder, QWidget* parent)
    : QTreeWidget(parent), m_DataFolder(dataFolder) {
    setHeaderHidden(true);
    // The exercise's name, then its best grade in the progress report.
    setColumnCount(2);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setContextMenuPolicy(Qt::PreventContextMenu);  // the right button is handled below
    setIconSize(QSize(16, 16));
    // Long names scroll sideways instead of being cut short.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // A folder is read when it is first opened: the start reads only the library's top.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        const bool read = item->data(0, kFilledRole).toBool();
        EnsureFilled(item);
        if (!read && m_Filled) m_Filled();
    });
    FillTree(QString(), nullptr);
}

namespace {
// Every item below a parent (null: the whole tree), depth first.
void ForEachItem(const QTreeWidget* tree, QTreeWidgetItem* parent,
                 const std::function<void(QTreeWidgetItem*)>& visit) {
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : tree->topLevelItem(i);
        visit(item);
        ForEachItem(tree, item, visit);
    }
}

int Depth(const QTreeWidgetItem* item) {
    int depth = 0;
    for (const QTreeWidgetItem* it = item->parent(); it; it = it->parent()) ++depth;
    return depth;
}
}  // namespace

void CDriveView::SetBestGrades(const QHash<QString, CBestGrade>& best) {
    m_BestByPath.clear();
    for (auto it = best.begin(); it != best.end(); ++it)
        m_BestByPath.insert(QDir::cleanPath(it.key()), it.value());
    ForEachItem(this, nullptr, [&](QTreeWidgetItem* item) { ShowGrade(item); });
}

void CDriveView::ShowGrade(QTreeWidgetItem* item) const {
    if (ImageOf(item) != kExercise) return;
    const auto found = m_BestByPath.find(QDir::cleanPath(QDir(m_Root).filePath(GetItemPath(item))));
    if (found == m_BestByPath.end()) {
        if (item->text(1).isEmpty()) return;
        item->setText(1, QString());
        item->setToolTip(1, QString());
        item->setToolTip(0, item->text(0));
        return;
    }
    // The grade shown is the best made with the exercise's own options; a grade made with
    // options the student reduced is shown only while there is none, and says so.
    const CBestGrade& grade = found.value();
    const QString label = QString::fromStdString(grade.reducedLabel);
    auto percent = [](double score, int decimals) { return QString::number(score, 'f', decimals); };
    QString text, tip;
    if (grade.full) {
        text = percent(*grade.full, 0) + "%";
        tip = QString("%1: best grade %2 %").arg(item->text(0), percent(*grade.full, 2));
        if (grade.reduced && *grade.reduced > *grade.full)
            tip +=
                QString("; %1 % with reduced options (%2)").arg(percent(*grade.reduced, 2), label);
    } else if (grade.reduced) {
        text = percent(*grade.reduced, 0) + "% (" + label + ")";
        tip = QString(
                  "%1: best grade %2 %, made with reduced options (%3); none yet with the "
                  "exercise's own options")
                  .arg(item->text(0), percent(*grade.reduced, 2), label);
    }
    item->setText(1, text);
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setToolTip(0, tip);
    item->setToolTip(1, tip);
}

QString CDriveView::GradeText(const QTreeWidgetItem* item) {
    return item ? item->text(1) : QString();
}

QTreeWidgetItem* CDriveView::FindItem(const QString& relativePath) {
    // Down the path one level at a time, reading each folder on the way: an item whose
    // path is the path or the folder above it.
    QTreeWidgetItem* item = nullptr;
    while (true) {
        const int count = item ? item->childCount() : topLevelItemCount();
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* child = item ? item->child(i) : topLevelItem(i);
            const QString path = GetItemPath(child);
            if (path == relativePath) return child;
            if (ImageOf(child) != kExercise && relativePath.startsWith(path + '/')) next = child;
        }
        if (!next) return nullptr;
        item = next;
        EnsureFilled(item);
    }
}

QStringList CDriveView::OpenFolders() const {
    QStringList open;
    ForEachItem(this, nullptr, [&](QTreeWidgetItem* item) {
        if (ImageOf(item) != kExercise && item->isExpanded()) open << GetItemPath(item);
    });
    return open;
}

void CDriveView::SetOpenFolders(const QStringList& folders) {
    for (const QString& folder : folders)
        if (QTreeWidgetItem* item = FindItem(folder))
            if (ImageOf(item) != kExercise) item->setExpanded(true);
}

int CDriveView::ReadableWidth() const {
    const QFontMetrics fm = fontMetrics();
    int names = 0, grades = 0;
    ForEachItem(this, nullptr, [&](QTreeWidgetItem* item) {
        const int name = (Depth(item) + 1) * indentation() + iconSize().width() + 8 +
                         fm.horizontalAdvance(item->text(0));
        names = std::max(names, name);
        grades = std::max(grades, fm.horizontalAdvance(item->text(1)));
    });
    if (grades == 0) grades = fm.horizontalAdvance("100%");
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return names + grades + 16 + scrollBar + 2 * frameWidth();
}

int CDriveView::ImageOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kImageRole).toInt() : -1;
}

QString CDriveView::ReadRoot() {
    QFile file(QDir(m_DataFolder).filePath("DefaultPath.txt"));
    QString line;
    if (!m_DataFolder.isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        line = in.readLine().trimmed();
    }
    m_Root = line.isEmpty() ? QDir::currentPath() : line;
    return m_Root;
}

void CDriveView::FillTree(const QString& path, QTreeWidgetItem* parent) {
    if (parent && Depth(parent) > kMaxDepth) return;
    const QString folder = path.isEmpty() ? ReadRoot() : path;
    QDir dir(folder);
    // Unreadable entries are listed too: opening such an exercise says why it fails. The
    // names come sorted, so each item is put after the last one of its level (entries that
    // differ only in case keep the order the folder gives).
    QStringList names = dir.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    std::vector<std::pair<QString, QTreeWidgetItem*>> items;
    items.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) {
        const QFileInfo entry(dir.filePath(name));
        const bool isDir = entry.isDir();
        const ELibraryEntry kind = ClassifyLibraryEntry(name.toStdString(), isDir);
        // Sets and exercises show their names without the extension.
        const QString shown =
            name.left(name.size() - static_cast<qsizetype>(kLibraryExtensionLength));
        QTreeWidgetItem* item = nullptr;
        if (isDir) {
            const bool set = kind == ELibraryEntry::kSet;
            item = MakeItem(set ? shown : name, set ? kSet : kFolder, name);
            // Read when opened; until then it shows that it can be opened.
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        } else if (kind == ELibraryEntry::kExercise) {
            item = MakeItem(shown, kExercise, name);
        }
        if (item) items.emplace_back(item->text(0), item);
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    QList<QTreeWidgetItem*> children;
    children.reserve(static_cast<qsizetype>(items.size()));
    for (const auto& [text, item] : items) children << item;
    if (parent) {
        parent->setData(0, kFilledRole, true);
        parent->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        parent->addChildren(children);
    } else {
        addTopLevelItems(children);
    }
    for (QTreeWidgetItem* item : children) ShowGrade(item);
}

void CDriveView::EnsureFilled(QTreeWidgetItem* item) {
    if (!item || ImageOf(item) == kExercise || item->data(0, kFilledRole).toBool()) return;
    const QString path = GetItemPath(item);
    FillTree(QDir::isAbsolutePath(path) ? path : QDir(m_Root).filePath(path), item);
}

void CDriveView::ShowFolderItem(const QString& text, const QString& folder) {
    // The item carries the folder's absolute path as its name, so the paths of the
    // exercises below it are absolute and do not depend on the library's root.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->data(0, kNameRole).toString() != folder) continue;
        delete takeTopLevelItem(i);
        break;
    }
    if (!QFileInfo(folder).isDir()) return;
    QTreeWidgetItem* item = MakeItem(text, kFolder, folder);
    InsertTopLevelSorted(this, item);
    FillTree(folder, item);
    item->setExpanded(true);
}

QString CDriveView::GetItemPath(const QTreeWidgetItem* item) {
    QString path;
    bool first = true;
    for (const QTreeWidgetItem* it = item; it; it = it->parent()) {
        // The name as it is on disk: "EX2.LVQ" stays in capitals on a file system that
        // tells the cases apart.
        QString part = it->data(0, kNameRole).toString();
        if (part.isEmpty()) {
            part = it->text(0);
            const int image = ImageOf(it);
            if (image == kSet || image == kExercise) part += kExerciseExtension;
        }
        // Each level above the item is a folder; the item itself ends the path.
        if (!first) part += '/';
        path = part + path;
        first = false;
    }
    return path;
}

QString CDriveView::SelectedExercisePath() const {
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (items.isEmpty() || ImageOf(items.front()) != kExercise) return {};
    return QDir(m_Root).filePath(GetItemPath(items.front()));
}

void CDriveView::ShowOpenFile(const QString& path) {
    // Down the folders to the file, reading those not read yet: a folder outside the
    // library (practice exercises) is found by its full path, the library's by the path
    // below its root.
    QTreeWidgetItem* open = nullptr;
    if (!path.isEmpty()) {
        const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        open = FindItem(absolute);
        const QString below = QDir(m_Root).relativeFilePath(absolute);
        if (!open && !below.startsWith("..") && !QDir::isAbsolutePath(below))
            open = FindItem(below);
        if (open && ImageOf(open) != kExercise) open = nullptr;
    }
    if (!open) {
        clearSelection();
        return;
    }
    for (QTreeWidgetItem* it = open->parent(); it; it = it->parent()) it->setExpanded(true);
    setCurrentItem(open);
    scrollToItem(open);
}

bool CDriveView::OpenSelected() {
    const QString path = SelectedExercisePath();
    if (path.isEmpty() || !m_OpenFile) return false;
    m_OpenFile(path);
    return true;
}

void CDriveView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Folders and sets open and close as the tree does it.
    if (event->button() == Qt::LeftButton && OpenSelected()) return;
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CDriveView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // The menu belongs to the current selection, not to the item under the mouse.
    if (!SelectedExercisePath().isEmpty() && m_ContextMenu)
        if (QMenu* menu = m_ContextMenu()) menu->exec(event->globalPosition().toPoint());
}

void CDriveView::keyPressEvent(QKeyEvent* event) {
    // Enter opens the selected exercise as a double click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && OpenSelected())
        return;
    QTreeWidget::keyPressEvent(event);
}
