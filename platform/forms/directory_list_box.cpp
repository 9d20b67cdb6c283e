/*
 * Shows a folder as a list whose first rows are the levels of its path and whose other rows are
 * its subfolders, indented by depth. Double click and Enter both lead to OpenRow, which turns a
 * row into a folder for SetDirectory; that changes the process's current folder, refills the list
 * and emits Change. The two kinds of row are told apart only by pathRows_, which Fill must
 * therefore keep in step with the rows.
 */
#include "platform/forms/directory_list_box.h"

#include "platform/base/exception.h"
#include "platform/forms/application.h"
#include "platform/forms/connect.h"
#include "platform/forms/folder_listing.h"
#include "platform/forms/key_roles.h"
#include "platform/forms/qtext.h"
#include "platform/fs/drives.h"
#include "platform/fs/error_codes.h"
#include "platform/fs/win_path.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace plat {
namespace {

constexpr int kIndentRole = Qt::UserRole;
// The folder's name as it is on disk, whatever the shown text makes of its bytes.
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kIndentStep = 10;
constexpr int kItemHeight = 16;

// Draws each row indented by its depth, so the path reads as a tree, at a fixed height.
class IndentingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        // A row at depth 3 starts 30 pixels further right, and sizeHint widens the row by the same
        // amount to make room for it.
        indented.rect.setLeft(option.rect.left() + kIndentStep * index.data(kIndentRole).toInt());
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width() + kIndentStep * index.data(kIndentRole).toInt(), kItemHeight};
    }
};

bool IsEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent)
    : QListWidget(parent), directory_(fs::GetCurrentDirectory()) {
    setItemDelegate(new IndentingDelegate(this));
    setUniformItemSizes(true);
    KeepEnter(this);
    Connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OpenRow(row(item)); });
    Fill();
}

char DirectoryListBox::Drive() const {
    return fs::ParseWinPath(directory_).drive;
}

void DirectoryListBox::SetDirectory(const std::string& folder) {
    // The throw comes before directory_ or any row is touched, which is what leaves the old list
    // in place.
    if (!fs::SetCurrentDirectory(folder))
        throw EInOutError(static_cast<int>(fs::GetLastError()));
    // Read back rather than copied from the argument, which may be a bare "C:" from SetDrive.
    directory_ = fs::GetCurrentDirectory();
    Fill();
    emit Change();
}

void DirectoryListBox::SetDrive(char drive) {
    SetDirectory(std::string{drive, ':'});
}

void DirectoryListBox::Update() {
    Fill();
    emit Change();
}

void DirectoryListBox::OpenRow(int row) {
    if (row < 0 || row >= count())
        return;
    // For C:\a\b, pathRows_ is 3: row 1 opens C:\a, while row 3 is the first subfolder, opened by
    // its stored name and not its shown text.
    if (row < pathRows_)
        SetDirectory(FolderOfLevel(directory_, static_cast<size_t>(row)));
    else
        SetDirectory(
            SubfolderPath(directory_, item(row)->data(kNameRole).toByteArray().toStdString()));
}

void DirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (IsEnter(event->key()) && currentRow() >= 0) {
        // Qt calls this override directly, not through Connect, so the EInOutError that OpenRow
        // may raise has to be caught here.
        RunHandler([&] { OpenRow(currentRow()); });
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirectoryListBox::Fill() {
    clear();
    const std::vector<std::string> levels = PathLevels(directory_);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int depth = 0;
    for (const auto& level : levels) {
        auto* row = new QListWidgetItem(open, ToQ(level), this);
        row->setData(kIndentRole, depth++);
    }
    pathRows_ = static_cast<int>(levels.size());
    for (const auto& name : ListSubfolders(directory_)) {
        auto* row = new QListWidgetItem(closed, ToQ(name), this);
        // The loop above has left depth equal to the number of levels, so subfolders stand one
        // step deeper than the folder that holds them.
        row->setData(kIndentRole, depth);
        row->setData(kNameRole, QByteArray::fromStdString(name));
    }
    setCurrentRow(pathRows_ - 1);
}

} // namespace plat
