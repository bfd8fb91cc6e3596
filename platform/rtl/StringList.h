// String lists: TStrings, the interface every list of lines offers (a memo's
// or a list box's lines derive from it too), and TStringList, the plain list
// of strings with one object slot each. Indexes are 0-based. The object slot
// does not own what it points to; an owning list derives from TStringList and
// overrides the virtual mutators, which every base-class path goes through.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <vector>

#include "rtl/Object.h"

class TStrings {
public:
    using TNotifyEvent = std::function<void(TStrings&)>;

    TStrings() = default;
    TStrings(const TStrings&) = delete;
    TStrings& operator=(const TStrings&) = delete;
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    virtual QString Strings(int index) const = 0;
    QString operator[](int index) const { return Strings(index); }
    virtual TObject* Objects(int index) const = 0;

    virtual void Put(int index, const QString& s) = 0;
    virtual void PutObject(int index, TObject* object) = 0;
    virtual void InsertObject(int index, const QString& s, TObject* object) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual void Move(int curIndex, int newIndex);
    virtual void Exchange(int index1, int index2);

    // Both return the index the string landed at (a sorted list chooses it).
    virtual int Add(const QString& s);
    virtual int AddObject(const QString& s, TObject* object);
    virtual void Insert(int index, const QString& s) { InsertObject(index, s, nullptr); }

    // Without regard to case unless the list says otherwise (TStringList's
    // CaseSensitive); Cyrillic folds too. -1 when absent.
    virtual int IndexOf(const QString& s) const;
    int IndexOfObject(const TObject* object) const;

    // "name=value" entries: the name is the text before the first "=", the
    // value everything after it (it may hold "=" itself).
    int IndexOfName(const QString& name) const;
    QString Names(int index) const;
    QString Values(const QString& name) const;
    // An empty value removes the entry; an absent name is appended.
    void SetValue(const QString& name, const QString& value);

    // Every line followed by "\n"; SetText takes CR LF, LF and CR as line ends
    // and a final line end adds no empty line.
    QString Text() const;
    void SetText(QStringView text);
    QStringList ToStringList() const;

    // Replaces the lines and objects with a copy of other's.
    virtual void Assign(const TStrings& other);
    void AddStrings(const TStrings& other);

    // Windows-1251 text; read with any line end, written with CR LF.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    // Notifications wait for the outermost EndUpdate, which sends one pair
    // when anything changed meanwhile.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    TNotifyEvent OnChanging;
    TNotifyEvent OnChange;

protected:
    // Every mutator brackets its change with these.
    void Changing();
    void Changed();
    virtual bool CompareEqual(const QString& a, const QString& b) const;
    // SetValue's replacement of an existing entry; a sorted list re-sorts it.
    virtual void ReplaceEntry(int index, const QString& s);
    [[noreturn]] static void ListIndexError(int index);

private:
    int updateCount_ = 0;
    bool changingSent_ = false;
    bool changedInUpdate_ = false;
};

class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override = default;

    int Count() const override { return static_cast<int>(items_.size()); }
    QString Strings(int index) const override;
    TObject* Objects(int index) const override;

    void Put(int index, const QString& s) override;
    void PutObject(int index, TObject* object) override;
    void InsertObject(int index, const QString& s, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    void Move(int curIndex, int newIndex) override;
    void Exchange(int index1, int index2) override;
    int AddObject(const QString& s, TObject* object) override;
    int IndexOf(const QString& s) const override;

    // Sorted lists keep their order on Add; Insert, Put, Move and Exchange
    // would break it and raise EListError.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    // Binary search of a sorted list (a linear one otherwise): true when
    // found; index is the match or where s would be inserted.
    bool Find(const QString& s, int& index) const;
    void Sort();

    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool caseSensitive);

protected:
    bool CompareEqual(const QString& a, const QString& b) const override;
    void ReplaceEntry(int index, const QString& s) override;

private:
    struct Item {
        QString text;
        TObject* object = nullptr;
    };

    int Compare(const QString& a, const QString& b) const;
    void CheckIndex(int index) const;
    void CheckUnsorted() const;

    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
};

namespace rtl {

// Runs change inside BeginUpdate/EndUpdate of list; the update ends on an
// error too, and the error goes on.
template <class F>
void WithUpdate(TStrings& list, F&& change) {
    list.BeginUpdate();
    try {
        change();
    } catch (...) {
        list.EndUpdate();
        throw;
    }
    list.EndUpdate();
}

// Lines of a text whose line ends are CR LF, LF or CR; a final line end does
// not start another line.
QStringList SplitLines(QStringView text);

}  // namespace rtl
