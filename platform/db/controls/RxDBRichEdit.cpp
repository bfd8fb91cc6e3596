// The pack's data-aware rich edit.
#include "db/controls/RxDBRichEdit.h"

#include <QFile>
#include <QKeyEvent>
#include <QStringDecoder>
#include <QTextBlock>

#include "rtl/CodePage.h"
#include "rtl/Exceptions.h"

TRxDBRichEdit::TRxDBRichEdit(QWidget* parent) : QTextEdit(parent), TControl(*this, nullptr) {
    setAcceptRichText(false);
    link_.OnDataChange = [this] { load(); };
    link_.OnEditingChange = [this] { updateReadOnly(); };
    link_.OnUpdateData = [this] {
        if (TField* field = link_.Field()) field->SetAsString(Text());
    };
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (loading_ == 0) link_.Modified(true);
        vcl::Fire(OnChange, this);
    });
    load();
}

TRxDBRichEdit::~TRxDBRichEdit() {
    link_.OnDataChange = nullptr;
    link_.OnEditingChange = nullptr;
}

void TRxDBRichEdit::SetPlainText(bool plainText) {
    if (plainText == plainText_) return;
    plainText_ = plainText;
    setAcceptRichText(!plainText_);
    load();
}

void TRxDBRichEdit::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    updateReadOnly();
}

QString TRxDBRichEdit::Text() const {
    return rich_ ? toHtml() : toPlainText();
}

int TRxDBRichEdit::LineCount() const {
    const QTextDocument* doc = document();
    int count = doc->blockCount();
    if (doc->lastBlock().length() <= 1) --count;
    return count;
}

void TRxDBRichEdit::show(const QString& text) {
    const vcl::Silence loading(loading_);
    rich_ = !plainText_ && Qt::mightBeRichText(text);
    if (rich_)
        setHtml(text);
    else
        setPlainText(text);
}

void TRxDBRichEdit::load() {
    const TField* field = link_.Field();
    loaded_ = field != nullptr;
    show(field ? field->AsString() : QString());
    link_.Modified(false);
    updateReadOnly();
}

void TRxDBRichEdit::updateReadOnly() {
    setReadOnly(!Writable());
}

bool TRxDBRichEdit::SetUserText(const QString& text) {
    if (!StartEdit()) return false;
    show(text);
    link_.Modified(true);
    vcl::Fire(OnChange, this);
    return true;
}

void TRxDBRichEdit::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Не удаётся открыть файл %1").arg(fileName));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) text = rtl::FromAnsi(bytes);
    SetUserText(text);
}

void TRxDBRichEdit::SaveToFile(const QString& fileName) const {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(Text().toUtf8()) < 0 ||
        !file.flush())
        throw EFCreateError(QStringLiteral("Не удаётся создать файл %1").arg(fileName));
}

void TRxDBRichEdit::keyPressEvent(QKeyEvent* event) {
    if (dbctrls::KeyChangesText(*event) && !StartEdit()) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void TRxDBRichEdit::insertFromMimeData(const QMimeData* source) {
    if (StartEdit()) QTextEdit::insertFromMimeData(source);
}

void TRxDBRichEdit::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    vcl::Guarded([this] { link_.UpdateRecord(); });
}
