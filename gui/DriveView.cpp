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
constexpr int kMaxDepth = 64;  // a folder loop (through links) ends here

// Inserts an item at its alphabetical place among the parent's children.
QTreeWidgetItem* InsertSorted(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text,
                              int image, const QString& name) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    // The whole name shows on hovering, where the narrow pane cuts it short.
    item->setToolTip(0, text);
    item->setData(0, kImageRole, image);
    item->setData(0, kNameRole, name);
    item->setIcon(0, BrowserIcon(image));
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    int at = 0;
    while (at < count) {
        const QTreeWidgetItem* other = parent ? parent->child(at) : tree->topLevelItem(at);
        if (QString::compare(text, other->text(0), Qt::CaseInsensitive) < 0) break;
        ++at;
    }
    if (parent)
        parent->insertChild(at, item);
    else
        tree->insertTopLevelItem(at, item);
    return item;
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

void CDriveView::SetBestGrades(const QHash<QString, double>& best) {
    QHash<QString, double> byPath;
    for (auto it = best.begin(); it != best.end(); ++it)
        byPath.insert(QDir::cleanPath(it.key()), it.value());
    ForEachItem(this, nullptr, [&](QTreeWidgetItem* item) {
        if (ImageOf(item) != kExercise) return;
        const auto found = byPath.find(QDir::cleanPath(QDir(m_Root).filePath(GetItemPath(item))));
        if (found == byPath.end()) {
            item->setText(1, QString());
            item->setToolTip(1, QString());
            item->setToolTip(0, item->text(0));
            return;
        }
        item->setText(1, QString::number(found.value(), 'f', 0) + "%");
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        const QString tip = QString("%1: best grade %2 %")
                                .arg(item->text(0))
                                .arg(QString::number(found.value(), 'f', 2));
        item->setToolTip(0, tip);
        item->setToolTip(1, tip);
    });
}

QString CDriveView::GradeText(const QTreeWidgetItem* item) {
    return item ? item->text(1) : QString();
}

QTreeWidgetItem* CDriveView::FindItem(const QString& relativePath) const {
    QTreeWidgetItem* found = nullptr;
    ForEachItem(this, nullptr, [&](QTreeWidgetItem* item) {
        if (!found && GetItemPath(item) == relativePath) found = item;
    });
    return found;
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
    static int depth = 0;
    if (depth > kMaxDepth) return;
    const QString folder = path.isEmpty() ? ReadRoot() : path;
    QDir dir(folder);
    // Unreadable entries are listed too: opening such an exercise says why it fails.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    ++depth;
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        const ELibraryEntry kind = ClassifyLibraryEntry(name.toStdString(), entry.isDir());
        // Sets and exercises show their names without the extension.
        const QString shown =
            name.left(name.size() - static_cast<qsizetype>(kLibraryExtensionLength));
        if (entry.isDir()) {
            const bool set = kind == ELibraryEntry::kSet;
            QTreeWidgetItem* item =
                InsertSorted(this, parent, set ? shown : name, set ? kSet : kFolder, name);
            FillTree(entry.absoluteFilePath(), item);
        } else if (kind == ELibraryEntry::kExercise) {
            InsertSorted(this, parent, shown, kExercise, name);
        }
    }
    --depth;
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
    QTreeWidgetItem* item = InsertSorted(this, nullptr, text, kFolder, folder);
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
    QTreeWidgetItem* open = nullptr;
    if (!path.isEmpty()) {
        const QFileInfo wanted(path);
        const QString canonical = wanted.canonicalFilePath();
        ForEachItem(this, nullptr, [&](QTreeWidgetItem* item) {
            if (open || ImageOf(item) != kExercise) return;
            const QFileInfo here(QDir(m_Root).filePath(GetItemPath(item)));
            if (canonical.isEmpty() ? here.absoluteFilePath() == wanted.absoluteFilePath()
                                    : here.canonicalFilePath() == canonical)
                open = item;
        });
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
