// File-system list controls.
#include "FileCtrl.h"

#include <QDir>
#include <QFileInfo>

namespace vcl {

namespace {

// The old wildcard rules: "*" any run, "?" one character, case ignored.
bool Wildcard(QStringView name, QStringView mask) {
    qsizetype n = 0, m = 0, starM = -1, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size() &&
                   (mask[m] == u'?' || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (starM >= 0) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*') ++m;
    return m == mask.size();
}

}  // namespace

bool MatchesMask(const QString& name, const QString& masks) {
    for (QString mask :
         masks.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        mask = mask.trimmed();
        if (Wildcard(name, mask)) return true;
        // "name.*" stands for the name with any extension or none.
        if (mask.endsWith(QLatin1String(".*")) && !name.contains(u'.') &&
            Wildcard(name, QStringView(mask).chopped(2)))
            return true;
    }
    return false;
}

}  // namespace vcl

namespace {
constexpr int kRealNameRole = Qt::UserRole + 1;
}

TFileListBox::TFileListBox(QWidget* parent) : TListBox(parent) {}

void TFileListBox::SetDirectory(const QString& directory) {
    directory_ = QDir(directory).absolutePath();
    Update();
}

void TFileListBox::SetMask(const QString& mask) {
    mask_ = mask.isEmpty() ? QStringLiteral("*.*") : mask;
    Update();
}

void TFileListBox::Update() {
    const QFileInfoList entries = QDir(directory_)
                                      .entryInfoList(QDir::Files | QDir::Hidden | QDir::System,
                                                     QDir::Name | QDir::IgnoreCase);
    rtl::WithUpdate(Items(), [&] {
        Items().Clear();
        for (const QFileInfo& entry : entries) {
            const QString name = entry.fileName();
            if (!vcl::MatchesMask(name, mask_)) continue;
            const int row = Items().Add(name.toLower());
            item(row)->setData(kRealNameRole, name);
        }
    });
    vcl::Fire(OnChange, this);
}

QString TFileListBox::FileName() const {
    const int row = ItemIndex();
    if (row < 0) return {};
    const QVariant real = item(row)->data(kRealNameRole);
    return QDir(directory_).filePath(real.isValid() ? real.toString() : item(row)->text());
}

void TFileListBox::UserClicked() {
    TListBox::UserClicked();
    vcl::Fire(OnChange, this);
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : TListBox(parent) {
    directory_ = QDir::currentPath();
    Fill();
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* entry) {
        vcl::Guarded([&] { SetDirectory(EntryPath(row(entry))); });
    });
}

void TDirectoryListBox::SetDirectory(const QString& directory) {
    const QString target = QDir(directory).absolutePath();
    if (!QDir::setCurrent(target))
        throw EFileError(QStringLiteral("Не могу перейти в папку %1").arg(directory));
    directory_ = QDir::currentPath();
    Fill();
    if (fileList_) fileList_->SetDirectory(directory_);
    if (dirLabel_) dirLabel_->SetCaption(directory_);
    vcl::Fire(OnChange, this);
}

void TDirectoryListBox::SetFileList(TFileListBox* list) {
    fileList_ = list;
    if (list) list->SetDirectory(directory_);
}

void TDirectoryListBox::SetDirLabel(TLabel* label) {
    dirLabel_ = label;
    if (label) label->SetCaption(directory_);
}

// The folders on the path first, the current one selected, then its
// subfolders indented under it.
void TDirectoryListBox::Fill() {
    QStringList path;
    for (QDir dir(directory_);;) {
        path.prepend(dir.isRoot() ? dir.absolutePath() : dir.dirName());
        if (dir.isRoot() || !dir.cdUp()) break;
    }
    const QStringList subfolders =
        QDir(directory_)
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    rtl::WithUpdate(Items(), [&] {
        Items().Clear();
        for (int i = 0; i < path.size(); ++i) Items().Add(QString(i, u' ') + path[i]);
        for (const QString& sub : subfolders) Items().Add(QString(path.size(), u' ') + sub);
    });
    pathEntries_ = static_cast<int>(path.size());
    SetItemIndex(pathEntries_ - 1);
}

QString TDirectoryListBox::EntryPath(int row) const {
    if (row < 0) return directory_;
    if (row >= pathEntries_) return QDir(directory_).filePath(Items()[row].trimmed());
    QDir dir(directory_);
    for (int up = pathEntries_ - 1; up > row; --up) dir.cdUp();
    return dir.absolutePath();
}

TFilterComboBox::TFilterComboBox(QWidget* parent) : TComboBox(parent) {
    SetStyle(csDropDownList);
}

namespace {
constexpr int kMaskRole = Qt::UserRole + 1;
}

void TFilterComboBox::SetFilter(const QString& filter) {
    filter_ = filter;
    const QStringList parts = filter.split(u'|');
    Items().Clear();
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const int row = Items().Add(parts[i]);
        setItemData(row, parts[i + 1], kMaskRole);
    }
    SetItemIndex(Items().Count() > 0 ? 0 : -1);
}

QString TFilterComboBox::Mask() const {
    const int row = ItemIndex();
    const QString mask = row >= 0 ? itemData(row, kMaskRole).toString() : QString();
    return mask.isEmpty() ? QStringLiteral("*.*") : mask;
}

void TFilterComboBox::SetFileList(TFileListBox* list) {
    fileList_ = list;
    if (list) list->SetMask(Mask());
}

void TFilterComboBox::UserChanged() {
    if (fileList_) fileList_->SetMask(Mask());
    TComboBox::UserChanged();
}

TDriveComboBox::TDriveComboBox(QWidget* parent) : TComboBox(parent) {
    SetStyle(csDropDownList);
    Items().Add(QDir::rootPath());
    SetItemIndex(0);
}

void TDriveComboBox::UserChanged() {
    if (dirList_) vcl::Guarded([this] { dirList_->SetDirectory(Text()); });
    TComboBox::UserChanged();
}
