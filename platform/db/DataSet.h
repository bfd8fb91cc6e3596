// TDataSet: an open set of records with a current record, navigation,
// editing of live data, filtering, search and the notifications that data
// sources pass on to the controls. Kinds of dataset (TQuery, TTable) say
// only where the records come from (OpenStore).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "db/DbTypes.h"
#include "db/Field.h"
#include "db/FieldDefs.h"
#include "db/FilterExpr.h"
#include "db/RecordStore.h"
#include "rtl/Object.h"

class TDataSource;
class TDatabase;

namespace db {
// What a dataset tells its data sources.
enum class DataEvent {
    ActiveChanged,   // opened or closed
    DataSetChanged,  // the records changed as a whole (open, post, delete, filter)
    Scrolled,        // another record became current
    FieldChanged,    // a field of the edited record took a value
    StateChanged,    // browse, edit, insert
    UpdateData,      // before a post: controls hand over what they hold
};
}  // namespace db

class TDataSet : public TObject {
public:
    using TFilterRecordEvent = std::function<void(TDataSet& dataSet, bool& accept)>;
    using TDataSetNotifyEvent = std::function<void(TDataSet& dataSet)>;

    TDataSet();
    ~TDataSet() override;
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // ---- opening
    void Open();
    // An unposted edit is discarded.
    void Close();
    bool Active() const { return store_ != nullptr; }
    void SetActive(bool active);
    TDataSetState State() const { return state_; }
    // The connection the dataset uses while open; none when closed.
    virtual TDatabase* Database() const { return nullptr; }

    // ---- navigation (moving first posts an edit in progress)
    void First();
    void Last();
    void Next();
    void Prior();
    // Returns how many records it moved, negative backwards.
    int MoveBy(int distance);
    // EOF and BOF: after a move that could not go further, and on an empty set.
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return visibleCount() == 0; }
    // The exact number of records (those the filter lets through).
    int RecordCount() const;
    // 1-based number of the current record; 0 when empty or inserting.
    int RecNo() const;
    // The engine's result whose records the dataset shows, every one in
    // order and as it stands (no filter, no edit under way), its fields the
    // result's by index; null for any other. A batch move reads such
    // records packed.
    const engine::Result* PlainResult() const;
    void SetRecNo(int recNo);

    // ---- editing of live data
    bool CanModify() const;
    // On an empty dataset Edit inserts.
    void Edit();
    // A new record, shown before the current one while it is edited; where
    // it stands after the post is the records' source's choice (a live
    // result puts it at its end).
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();

    // ---- controls
    void DisableControls();
    // The outermost call tells the controls once that everything changed.
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // ---- fields
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // Raises EListError outside 0..FieldCount-1.
    TField* Fields(int index) const;
    TField* FindField(const QString& fieldName) const;
    // Raises EDatabaseError "Не найдено поле '%s'" for an unknown name.
    TField& FieldByName(const QString& fieldName) const;
    void GetFieldNames(QStringList& names) const;

    // ---- search
    // Moves to the first record (in the records shown) whose field has the
    // value written as text, read as the field's type; false, and no move,
    // when none has it. The options apply to text fields.
    bool Locate(const QString& fieldName, const QString& value, TLocateOptions options);
    // The same over several fields named "A;B;C", with one value per field
    // in that order; every field must match.
    bool Locate(const QString& keyFields, const QStringList& keyValues, TLocateOptions options);
    // The first / next record that the record test (OnFilterRecord and the
    // Filter text) accepts; the current record moves only when found.
    bool FindFirst();
    bool FindNext();
    bool FindPrior();
    bool FindLast();

    // ---- filter
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);
    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& filter);
    TFilterOptions FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(TFilterOptions options);
    // Called for every record a search or the filter considers; a handler
    // that leaves accept alone accepts.
    void SetOnFilterRecord(TFilterRecordEvent handler);
    const TFilterRecordEvent& OnFilterRecord() const { return onFilterRecord_; }
    // Reads the records again from where they come from (a query runs
    // again), posting an edit first and keeping the current record.
    void Refresh();

    TDataSetNotifyEvent AfterOpen;
    TDataSetNotifyEvent BeforeClose;
    TDataSetNotifyEvent AfterScroll;

    // ---- for fields and data sources
    // The value of a field in the record fields read now.
    const engine::Value& FieldValue(int index) const;
    // Needs edit or insert state; tells the controls.
    void SetFieldValue(TField& field, engine::Value value);
    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source);

    // ---- for controls that show many records at once (the grid)
    // The rows such a control shows: the records shown, and the record
    // being inserted where it will stand.
    qint64 RowCount() const;
    // The current record's row; -1 when there is none.
    qint64 CurrentRow() const;
    // Runs Read while the fields read the record of Row (the edited one for
    // the current row), without moving the current record or telling the
    // controls; a row outside 0..RowCount-1 runs nothing.
    void ReadRow(qint64 row, const std::function<void()>& read) const;

    // ---- for the database
    // The connection is going away.
    virtual void DatabaseClosing() { Close(); }
    // Reads the records again (after a commit or rollback), keeping the
    // current record and the field objects where the columns stay alike;
    // an unposted edit is dropped.
    void ReloadRecords();

protected:
    // The records of an open; raises when they cannot be had.
    virtual std::unique_ptr<db::RecordStore> OpenStore() = 0;
    // After the records are gone.
    virtual void AfterCloseStore() {}
    // The field definitions without opening, when a kind can tell them.
    virtual bool ReadFieldDefs(TFieldDefs& defs) {
        (void)defs;
        return false;
    }
    void CheckInactive() const;
    void CheckActive() const;
    void Notify(db::DataEvent event, TField* field = nullptr);

private:
    friend class TFieldDefs;
    // Makes the fields read one record while a filter or a search tests it.
    class TestRecord {
    public:
        TestRecord(const TDataSet& dataSet, const engine::Record& record)
            : dataSet_(dataSet), saved_(dataSet.testRecord_) {
            dataSet_.testRecord_ = &record;
        }
        ~TestRecord() { dataSet_.testRecord_ = saved_; }
        TestRecord(const TestRecord&) = delete;
        TestRecord& operator=(const TestRecord&) = delete;

    private:
        const TDataSet& dataSet_;
        const engine::Record* saved_;
    };

    qint64 visibleCount() const;
    qint64 storeIndex(qint64 position) const;
    // Rebuilds the records shown; keeps the current record where it can.
    void rebuildView(std::optional<qint64> keepStoreIndex);
    bool accepts(const engine::Record& record) const;
    bool viewFiltering() const;
    // Shows the records again through the filter.
    void refilter();
    // Strict: a Filter text that does not fit the fields raises.
    void buildFilterExpression(bool strict);
    void checkBrowseMode();
    void setState(TDataSetState state);
    void moveTo(qint64 position);
    bool findFrom(qint64 from, int step);
    qint64 insertRow() const;
    void createFields();

    std::unique_ptr<db::RecordStore> store_;
    std::vector<std::unique_ptr<TField>> fields_;
    TFieldDefs fieldDefs_;
    TDataSetState state_ = dsInactive;
    qint64 pos_ = -1;  // among the records shown
    bool bof_ = true;
    bool eof_ = true;
    std::optional<std::vector<qint64>> view_;  // store indexes shown while filtering
    engine::Record buffer_;                    // the record in edit or insert state
    qint64 insertAt_ = 0;                      // store index an inserted record goes to
    mutable const engine::Record* testRecord_ = nullptr;

    bool filtered_ = false;
    QString filter_;
    TFilterOptions filterOptions_ = 0;
    std::optional<db::FilterExpression> filterExpr_;
    TFilterRecordEvent onFilterRecord_;

    int disableCount_ = 0;
    bool eventsPending_ = false;
    TDataSetState stateAtDisable_ = dsInactive;
    // Counts the times the field objects were made or dropped.
    int fieldGeneration_ = 0;
    int generationAtDisable_ = 0;
    std::vector<TDataSource*> sources_;
};
