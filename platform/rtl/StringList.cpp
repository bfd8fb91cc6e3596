// String lists: the shared TStrings behaviour (name=value entries, text,
// files, update brackets) and the vector-backed TStringList.
#include "rtl/StringList.h"

#include <QFile>
#include <algorithm>

#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"
#include "rtl/Paths.h"

namespace rtl {

QStringList SplitLines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(text.mid(start).toString());
    return lines;
}

}  // namespace rtl

// --- TStrings ---------------------------------------------------------------

void TStrings::ListIndexError(int index) {
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

bool TStrings::CompareEqual(const QString& a, const QString& b) const {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    if (curIndex < 0 || curIndex >= Count()) ListIndexError(curIndex);
    if (newIndex < 0 || newIndex >= Count()) ListIndexError(newIndex);
    rtl::WithUpdate(*this, [&] {
        const QString s = Strings(curIndex);
        TObject* const object = Objects(curIndex);
        Delete(curIndex);
        InsertObject(newIndex, s, object);
    });
}

void TStrings::Exchange(int index1, int index2) {
    if (index1 < 0 || index1 >= Count()) ListIndexError(index1);
    if (index2 < 0 || index2 >= Count()) ListIndexError(index2);
    rtl::WithUpdate(*this, [&] {
        const QString s = Strings(index1);
        TObject* const object = Objects(index1);
        Put(index1, Strings(index2));
        PutObject(index1, Objects(index2));
        Put(index2, s);
        PutObject(index2, object);
    });
}

int TStrings::Add(const QString& s) {
    return AddObject(s, nullptr);
}

int TStrings::AddObject(const QString& s, TObject* object) {
    const int index = Count();
    InsertObject(index, s, object);
    return index;
}

int TStrings::IndexOf(const QString& s) const {
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (CompareEqual(Strings(i), s)) return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (Objects(i) == object) return i;
    return -1;
}

int TStrings::IndexOfName(const QString& name) const {
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        const QString s = Strings(i);
        const qsizetype eq = s.indexOf(u'=');
        if (eq >= 0 && CompareEqual(s.left(eq), name)) return i;
    }
    return -1;
}

QString TStrings::Names(int index) const {
    const QString s = Strings(index);
    const qsizetype eq = s.indexOf(u'=');
    return eq >= 0 ? s.left(eq) : QString();
}

QString TStrings::Values(const QString& name) const {
    const int i = IndexOfName(name);
    if (i < 0) return QString();
    const QString s = Strings(i);
    return s.mid(s.indexOf(u'=') + 1);
}

void TStrings::SetValue(const QString& name, const QString& value) {
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0) Delete(i);
        return;
    }
    const QString entry = name + u'=' + value;
    if (i < 0)
        Add(entry);
    else
        ReplaceEntry(i, entry);
}

void TStrings::ReplaceEntry(int index, const QString& s) {
    Put(index, s);
}

QString TStrings::Text() const {
    QString text;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        text += Strings(i);
        text += u'\n';
    }
    return text;
}

void TStrings::SetText(QStringView text) {
    const QStringList lines = rtl::SplitLines(text);
    rtl::WithUpdate(*this, [&] {
        Clear();
        for (const QString& line : lines) Add(line);
    });
}

QStringList TStrings::ToStringList() const {
    QStringList out;
    const int n = Count();
    out.reserve(n);
    for (int i = 0; i < n; ++i) out.append(Strings(i));
    return out;
}

void TStrings::Assign(const TStrings& other) {
    if (&other == this) return;
    rtl::WithUpdate(*this, [&] {
        Clear();
        AddStrings(other);
    });
}

void TStrings::AddStrings(const TStrings& other) {
    // Read other first: it may be this list.
    const int n = other.Count();
    std::vector<std::pair<QString, TObject*>> copy;
    copy.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) copy.emplace_back(other.Strings(i), other.Objects(i));
    rtl::WithUpdate(*this, [&] {
        for (const auto& [s, object] : copy) AddObject(s, object);
    });
}

namespace {

// "Cannot open file "x": reason", naming the file even when the name is empty.
QString FileMessage(const char* what, const QString& fileName, const QString& reason) {
    return QStringLiteral("Cannot %1 file \"%2\": %3")
        .arg(QLatin1String(what), fileName,
             fileName.isEmpty() ? QStringLiteral("no file name given") : reason);
}

}  // namespace

void TStrings::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw EFOpenError(FileMessage("open", fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(FileMessage("read", fileName, file.errorString()));
    SetText(rtl::FromAnsi(bytes));
}

void TStrings::SaveToFile(const QString& fileName) const {
    QByteArray bytes;
    const int n = Count();
    for (int i = 0; i < n; ++i) {
        bytes += rtl::ToAnsi(Strings(i));
        bytes += "\r\n";
    }
    // Written aside and renamed over the old file, so a failure leaves it whole.
    QString error;
    if (!rtl::WriteFileReplacing(fileName, bytes, &error))
        throw EFCreateError(FileMessage("create", fileName, error));
}

void TStrings::BeginUpdate() {
    ++updateCount_;
}

void TStrings::EndUpdate() {
    if (updateCount_ == 0) return;
    if (--updateCount_ > 0) return;
    const bool changed = changedInUpdate_;
    changingSent_ = false;
    changedInUpdate_ = false;
    if (changed && OnChange) OnChange(*this);
}

void TStrings::Changing() {
    if (updateCount_ > 0) {
        if (changingSent_) return;
        changingSent_ = true;
    }
    if (OnChanging) OnChanging(*this);
}

void TStrings::Changed() {
    if (updateCount_ > 0) {
        changedInUpdate_ = true;
        return;
    }
    if (OnChange) OnChange(*this);
}

// --- TStringList ------------------------------------------------------------

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) ListIndexError(index);
}

void TStringList::CheckUnsorted() const {
    if (sorted_) throw EListError(QStringLiteral("Operation not allowed on sorted list"));
}

int TStringList::Compare(const QString& a, const QString& b) const {
    return QString::compare(a, b, caseSensitive_ ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool TStringList::CompareEqual(const QString& a, const QString& b) const {
    return Compare(a, b) == 0;
}

QString TStringList::Strings(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].text;
}

TObject* TStringList::Objects(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].object;
}

void TStringList::Put(int index, const QString& s) {
    CheckUnsorted();
    CheckIndex(index);
    Changing();
    items_[static_cast<size_t>(index)].text = s;
    Changed();
}

void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index);
    Changing();
    items_[static_cast<size_t>(index)].object = object;
    Changed();
}

void TStringList::InsertObject(int index, const QString& s, TObject* object) {
    CheckUnsorted();
    if (index < 0 || index > Count()) ListIndexError(index);
    Changing();
    items_.insert(items_.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    Changing();
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    if (items_.empty()) return;
    Changing();
    items_.clear();
    Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckUnsorted();
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    Changing();
    const auto first = items_.begin();
    if (curIndex < newIndex)
        std::rotate(first + curIndex, first + curIndex + 1, first + newIndex + 1);
    else
        std::rotate(first + newIndex, first + curIndex, first + curIndex + 1);
    Changed();
}

void TStringList::Exchange(int index1, int index2) {
    CheckUnsorted();
    CheckIndex(index1);
    CheckIndex(index2);
    Changing();
    std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
    Changed();
}

int TStringList::AddObject(const QString& s, TObject* object) {
    int index = Count();
    if (sorted_) {
        // After equal entries, so duplicates keep the order they came in.
        const auto it = std::upper_bound(
            items_.begin(), items_.end(), s,
            [this](const QString& key, const Item& item) { return Compare(key, item.text) < 0; });
        index = static_cast<int>(it - items_.begin());
    }
    Changing();
    items_.insert(items_.begin() + index, Item{s, object});
    Changed();
    return index;
}

int TStringList::IndexOf(const QString& s) const {
    if (!sorted_) return TStrings::IndexOf(s);
    int index = 0;
    return Find(s, index) ? index : -1;
}

bool TStringList::Find(const QString& s, int& index) const {
    if (!sorted_) {
        index = TStrings::IndexOf(s);
        if (index >= 0) return true;
        index = Count();
        return false;
    }
    const auto it = std::lower_bound(
        items_.begin(), items_.end(), s,
        [this](const Item& item, const QString& key) { return Compare(item.text, key) < 0; });
    index = static_cast<int>(it - items_.begin());
    return it != items_.end() && Compare(it->text, s) == 0;
}

void TStringList::ReplaceEntry(int index, const QString& s) {
    if (!sorted_) {
        Put(index, s);
        return;
    }
    // The new text may sort elsewhere.
    rtl::WithUpdate(*this, [&] {
        TObject* const object = Objects(index);
        Delete(index);
        AddObject(s, object);
    });
}

void TStringList::Sort() {
    Changing();
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return Compare(a.text, b.text) < 0; });
    Changed();
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    if (sorted) Sort();
    sorted_ = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
    if (caseSensitive == caseSensitive_) return;
    caseSensitive_ = caseSensitive;
    if (sorted_) Sort();
}
