// Window placement storage.
#include "Placement.h"

#include <QCoreApplication>
#include <QFileInfo>

TFormPlacement::TFormPlacement(TForm* form)
    : TComponent(form),
      form_(*form),
      iniFileName_(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() +
                   QStringLiteral(".ini")) {
    // The hooks outlive nothing: a placement freed early is skipped.
    form_.AddShowHook([handle = Handle()] {
        if (const auto alive = handle.lock(); alive && *alive) {
            auto* placement = static_cast<TFormPlacement*>(*alive);
            if (!placement->restored_) placement->RestoreFormPlacement();
        }
    });
    form_.AddCloseHook([handle = Handle()] {
        if (const auto alive = handle.lock(); alive && *alive)
            static_cast<TFormPlacement*>(*alive)->SaveFormPlacement();
    });
}

QString TFormPlacement::IniSection() const {
    return iniSection_.isEmpty() ? form_.Name() : iniSection_;
}

template <class F>
void TFormPlacement::WithIni(F&& work) {
    ini_ = std::make_unique<TIniFile>(iniFileName_);
    struct Close {
        std::unique_ptr<TIniFile>& ini;
        ~Close() { ini.reset(); }
    } close{ini_};
    work(*ini_);
}

void TFormPlacement::RestoreFormPlacement() {
    restored_ = true;
    WithIni([this](TIniFile& ini) {
        const QString section = IniSection();
        if (ini.SectionExists(section)) {
            const int width = ini.ReadInteger(section, "Width", form_.Width());
            const int height = ini.ReadInteger(section, "Height", form_.Height());
            form_.SetBounds(ini.ReadInteger(section, "Left", form_.Left()),
                            ini.ReadInteger(section, "Top", form_.Top()), width, height);
            const int state = ini.ReadInteger(section, "State", form_.WindowState());
            if (state == wsNormal || state == wsMaximized)
                form_.SetWindowState(static_cast<TWindowState>(state));
        }
        RestoreValues(ini);
        vcl::Fire(OnRestorePlacement, this);
    });
}

void TFormPlacement::SaveFormPlacement() {
    WithIni([this](TIniFile& ini) {
        const QString section = IniSection();
        // A maximised window keeps the size it had before.
        const QRect normal =
            form_.WindowState() == wsNormal ? form_.geometry() : form_.normalGeometry();
        ini.WriteInteger(section, "Left", normal.x());
        ini.WriteInteger(section, "Top", normal.y());
        ini.WriteInteger(section, "Width", normal.width());
        ini.WriteInteger(section, "Height", normal.height());
        ini.WriteInteger(section, "State",
                         form_.WindowState() == wsMinimized ? wsNormal : form_.WindowState());
        SaveValues(ini);
        vcl::Fire(OnSavePlacement, this);
    });
}

void TFormStorage::AddStoredValue(const QString& name, std::function<QString()> get,
                                  std::function<void(const QString&)> set) {
    stored_.push_back({name, std::move(get), std::move(set)});
}

void TFormStorage::RestoreValues(TIniFile& ini) {
    for (const Stored& s : stored_)
        if (ini.ValueExists(IniSection(), s.name)) s.set(ini.ReadString(IniSection(), s.name, {}));
}

void TFormStorage::SaveValues(TIniFile& ini) {
    for (const Stored& s : stored_) ini.WriteString(IniSection(), s.name, s.get());
}
