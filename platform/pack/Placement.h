// Window placement storage: a form's position, size and state, and chosen
// values of its components, saved in an INI file (by default the one named
// after the program, in the Windows directory) and restored from it. The
// restore runs before the form first shows (or when called), the save when
// it closes; the restore and save events get the open INI file.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "rtl/IniFile.h"
#include "vcl/Form.h"

class TFormPlacement : public TComponent {
public:
    // Owner is the form whose placement is kept.
    explicit TFormPlacement(TForm* form);

    QString IniFileName() const { return iniFileName_; }
    void SetIniFileName(const QString& name) { iniFileName_ = name; }
    // The section of this form; the form's name by default.
    QString IniSection() const;
    void SetIniSection(const QString& section) { iniSection_ = section; }

    void RestoreFormPlacement();
    void SaveFormPlacement();
    // The INI file while a restore or save runs; null otherwise.
    TIniFile* IniFile() const { return ini_.get(); }

    TNotifyEvent OnRestorePlacement;
    TNotifyEvent OnSavePlacement;

protected:
    virtual void RestoreValues(TIniFile&) {}
    virtual void SaveValues(TIniFile&) {}
    TForm& Form() const { return form_; }

private:
    template <class F>
    void WithIni(F&& work);

    TForm& form_;
    QString iniFileName_;
    QString iniSection_;
    std::unique_ptr<TIniFile> ini_;
    bool restored_ = false;
};

// Placement plus chosen values ("ViewPanel.Height", "SaveLogDialog.FileName"),
// each read and written through the form's own accessors.
class TFormStorage : public TFormPlacement {
public:
    using TFormPlacement::TFormPlacement;

    void AddStoredValue(const QString& name, std::function<QString()> get,
                        std::function<void(const QString&)> set);

protected:
    void RestoreValues(TIniFile& ini) override;
    void SaveValues(TIniFile& ini) override;

private:
    struct Stored {
        QString name;
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };
    std::vector<Stored> stored_;
};
