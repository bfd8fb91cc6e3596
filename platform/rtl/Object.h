// The root of the object hierarchy: what a string list's object slot points
// to, and later the base of components.
#pragma once

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    TObject(TObject&&) = default;
    TObject& operator=(TObject&&) = default;
    virtual ~TObject() = default;
};
