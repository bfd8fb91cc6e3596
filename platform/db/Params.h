// TParams and TParam: the parameters of an SQL statement, one entry for
// every place a parameter stands, in text order. Each setter sets the value
// and the data type that goes with it; DataType can be set on its own
// afterwards, and the engine reads the value as that type.
#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "engine/Value.h"
#include "rtl/DateTime.h"
#include "rtl/FieldType.h"
#include "rtl/Object.h"

class TParam : public TObject {
public:
    explicit TParam(const QString& name) : name_(name) {}

    const QString& Name() const { return name_; }
    TFieldType DataType() const { return dataType_; }
    void SetDataType(TFieldType type) { dataType_ = type; }
    const engine::Value& Value() const { return value_; }
    void SetValue(engine::Value value, TFieldType type);
    // A value (null included, with Clear) was given.
    bool Bound() const { return bound_; }
    bool IsNull() const { return engine::IsNull(value_); }

    void SetAsString(const QString& value);
    void SetAsInteger(qint64 value);
    void SetAsSmallInt(qint64 value);
    void SetAsWord(qint64 value);
    void SetAsFloat(double value);
    void SetAsCurrency(double value);
    // Rounded to four decimal places, as a scaled decimal holds it.
    void SetAsBCD(double value);
    void SetAsDate(TDateTime value);
    void SetAsTime(TDateTime value);
    void SetAsDateTime(TDateTime value);
    void SetAsBoolean(bool value);
    // A null value; the parameter counts as given.
    void Clear();

    QString AsString() const;

private:
    QString name_;
    TFieldType dataType_ = ftUnknown;
    engine::Value value_;
    bool bound_ = false;
};

class TParams {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Raises EListError outside 0..Count-1.
    TParam& Items(int index) const;
    TParam& operator[](int index) const { return Items(index); }
    // The first entry of the name (without regard to case), none when absent.
    TParam* FindParam(const QString& name) const;
    // Raises EDatabaseError "Не найден параметр '%s'".
    TParam& ParamByName(const QString& name) const;
    TParam& Add(const QString& name);
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TParam>> items_;
};
