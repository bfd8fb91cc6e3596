// The data-aware memo.
#include "db/controls/DBMemo.h"

#include <QKeyEvent>

TDBMemo::TDBMemo(QWidget* parent) : TMemo(parent) {
    link_.OnDataChange = [this] { load(); };
    link_.OnEditingChange = [this] { updateReadOnly(); };
    link_.OnUpdateData = [this] {
        if (TField* field = link_.Field()) field->SetAsString(Text());
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_ == 0) link_.Modified(true);
    });
    load();
}

TDBMemo::~TDBMemo() {
    link_.OnDataChange = nullptr;
    link_.OnEditingChange = nullptr;
}

void TDBMemo::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    updateReadOnly();
}

void TDBMemo::load() {
    const TField* field = link_.Field();
    {
        const vcl::Silence loading(loading_);
        SetText(field ? field->AsString() : QString());
    }
    link_.Modified(false);
    updateReadOnly();
}

void TDBMemo::updateReadOnly() {
    setReadOnly(!Writable());
}

void TDBMemo::keyPressEvent(QKeyEvent* event) {
    // Keys that only move or select go through; anything that could change
    // the text needs the dataset in edit state first.
    if (dbctrls::KeyChangesText(*event) && !StartEdit()) {
        event->accept();
        return;
    }
    TMemo::keyPressEvent(event);
}

void TDBMemo::insertFromMimeData(const QMimeData* source) {
    if (StartEdit()) TMemo::insertFromMimeData(source);
}

void TDBMemo::focusOutEvent(QFocusEvent* event) {
    TMemo::focusOutEvent(event);
    vcl::Guarded([this] { link_.UpdateRecord(); });
}
