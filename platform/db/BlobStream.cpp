// Reading and writing a BLOB field through a stream.
#include "db/BlobStream.h"

#include <algorithm>
#include <cstring>

#include "db/DataSet.h"
#include "db/DbErrors.h"
#include "db/FieldKinds.h"

TBlobStream::TBlobStream(TBlobField& field, TBlobStreamMode mode) : field_(field), mode_(mode) {
    // Tested before Clear, so a refused bmWrite leaves the field's value alone.
    if (mode_ != bmRead) {
        const TDataSetState state = field_.DataSet()->State();
        if (state != dsEdit && state != dsInsert) db::DatabaseError(db::msg::kNotEditing);
    }
    if (mode_ == bmWrite)
        field_.Clear();
    else
        data_ = field_.AsBytes();
}

qint64 TBlobStream::Seek(qint64 offset, TSeekOrigin origin) {
    const qint64 base = origin == soFromBeginning ? 0
                        : origin == soFromCurrent ? position_
                                                  : Size();
    // With 10 bytes and position 4, +20 from the current place gives 10 and -3 from the end gives
    // 7. Read and Write rely on position_ never passing Size().
    position_ = std::clamp<qint64>(base + offset, 0, Size());
    return position_;
}

qint64 TBlobStream::Read(void* buffer, qint64 count) {
    const qint64 n = std::clamp<qint64>(count, 0, Size() - position_);
    if (n > 0) std::memcpy(buffer, data_.constData() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

qint64 TBlobStream::Write(const void* buffer, qint64 count) {
    if (mode_ == bmRead) db::DatabaseError(db::msg::kReadOnly);
    if (count <= 0) return 0;
    const qint64 end = position_ + count;
    // Grows but never shrinks the value: with 10 bytes, 5 written at 8 make 13, while 3 written at
    // 2 replace bytes 2 to 4.
    if (end > Size()) data_.resize(end);
    std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
    position_ = end;
    store();
    return count;
}

void TBlobStream::Truncate() {
    if (mode_ == bmRead) db::DatabaseError(db::msg::kReadOnly);
    data_.truncate(position_);
    store();
}

void TBlobStream::store() {
    // The whole value goes to the field each time, so many small writes to a long value cost more
    // than one large write.
    field_.SetAsBytes(data_);
}

namespace db {
std::unique_ptr<TBlobStream> CreateBlobStream(TBlobField& field, TBlobStreamMode mode) {
    return std::make_unique<TBlobStream>(field, mode);
}
}  // namespace db
