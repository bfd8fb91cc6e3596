// Comparison and display of table values.
#include "Value.h"

namespace tables {

bool Value::operator==(const Value& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
        case ValueKind::Null:
            return true;
        case ValueKind::Text:
        case ValueKind::Memo:
        case ValueKind::Bcd:
            return text_ == other.text_;
        case ValueKind::Int:
        case ValueKind::Bool:
            return int_ == other.int_;
        case ValueKind::Bytes:
        case ValueKind::Blob:
        case ValueKind::Graphic:
            return bytes_ == other.bytes_;
        default:
            return double_ == other.double_;
    }
}

QString Value::ToDebugString() const {
    switch (kind_) {
        case ValueKind::Null:
            return QStringLiteral("null");
        case ValueKind::Text:
        case ValueKind::Memo:
        case ValueKind::Bcd:
            return u'"' + text_ + u'"';
        case ValueKind::Int:
            return QString::number(int_);
        case ValueKind::Bool:
            return int_ ? QStringLiteral("true") : QStringLiteral("false");
        case ValueKind::Bytes:
        case ValueKind::Blob:
        case ValueKind::Graphic:
            return QStringLiteral("0x") + QString::fromLatin1(bytes_.toHex());
        default:
            return QString::number(double_, 'g', 17);
    }
}

}  // namespace tables
