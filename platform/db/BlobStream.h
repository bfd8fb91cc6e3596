// A stream over a BLOB field's bytes (memo, graphic and the other BLOB
// kinds): read the value of the record fields read now, or write it. A
// write stream needs the dataset in edit or insert state and hands every
// write to the field at once, so nothing waits for the stream's end.
#pragma once

#include <QByteArray>
#include <memory>

class TBlobField;

enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };
enum TSeekOrigin { soFromBeginning, soFromCurrent, soFromEnd };

class TBlobStream {
public:
    // bmWrite empties the field first. Raises EDatabaseError for a write
    // mode outside edit and insert state.
    TBlobStream(TBlobField& field, TBlobStreamMode mode);

    qint64 Size() const { return data_.size(); }
    qint64 Position() const { return position_; }
    // The new position, kept within 0..Size.
    qint64 Seek(qint64 offset, TSeekOrigin origin);
    // Returns how many bytes it read (fewer at the end).
    qint64 Read(void* buffer, qint64 count);
    // Raises EDatabaseError on a read stream.
    qint64 Write(const void* buffer, qint64 count);
    // Cuts the value at the position.
    void Truncate();
    const QByteArray& Bytes() const { return data_; }

private:
    void store();

    TBlobField& field_;
    TBlobStreamMode mode_;
    QByteArray data_;
    qint64 position_ = 0;
};

namespace db {
std::unique_ptr<TBlobStream> CreateBlobStream(TBlobField& field, TBlobStreamMode mode);
}  // namespace db
