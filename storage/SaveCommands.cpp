// The save and export dialog's commands: the query file copied out of the
// working file, the result exported as a table or a text file, and the
// deletion of a file or a table with its companions. Every file is written
// beside its target and put in place whole, and an existing one is
// replaced only on the user's Yes.
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QScopeGuard>

#include "engine/local/FileCatalog.h"
#include "pack/FileUtil.h"
#include "rtl/Paths.h"
#include "storage/Save.h"
#include "storage/TextExport.h"
#include "vcl/Dialogs.h"
#include "workspace/WorkFile.h"

namespace {

const QString kBadName =
    QStringLiteral("Нехоршее какое-то имя для сохранения, измените его, даю еще одну попытку.");
const QString kRussianNames = QStringLiteral(
    "Возможно Русские Имена полей помешали вам, воспользуйтесь не стандартным вариантом.");
const QString kCharactersLost =
    QStringLiteral("Некоторых символов нет в кодировке DOS (866): в файле они заменены на «?».");

const char* const kExtensions[] = {".qdf", ".db", ".dbf", ".txt"};

// The text before the first ".", the whole text when it has none.
QString BaseName(const QString& name) {
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

bool Confirmed(const QString& question) {
    return MessageDlg(question, mtConfirmation, {mbYes, mbNo}, 0) == mrYes;
}

}  // namespace

QString TF_Save::TargetPath(const QString& fileName) const {
    return rtl::JoinPath(DirectoryListBox1->Directory(), fileName);
}

bool TF_Save::MayWrite(QString& path, const QString& fileName) {
    const QString existing = rtl::FindFileNoCase(DirectoryListBox1->Directory(), fileName);
    if (existing.isEmpty()) return true;
    if (!Confirmed(QStringLiteral("Такой файл ") + fileName +
                   QStringLiteral(" существует. Переписать его заново ?")))
        return false;
    path = existing;
    return true;
}

void TF_Save::SpeedButton1Click(TComponent*) {
    const QString name = Edit1->Text();
    if (!pack::ValidFileName(name)) {
        ShowMessage(kBadName);
        return;
    }
    const Kind kind = CurrentKind();
    const QString fileName = BaseName(name) + QString::fromLatin1(kExtensions[kind]);
    if (kind == QueryFile)
        SaveQueryFile(fileName);
    else
        ExportResult(kind, fileName);
}

void TF_Save::SaveQueryFile(const QString& fileName) {
    const auto refresh = qScopeGuard([this] { FileListBox1->Update(); });
    QString path = TargetPath(fileName);
    if (!MayWrite(path, fileName)) return;
    pack::CopyFileWithGauge(workspace::WorkFilePath(), path, Gauge1);
    main_.QueryFileDir = DirectoryListBox1->Directory();
    main_.QueryFileName = ExtractFileName(path);
    main_.RxLabel1->SetCaption(main_.QueryFileName);
}

void TF_Save::ExportResult(Kind kind, const QString& fileName) {
    if (DstList->Items().Count() == 0) return;
    QString path = TargetPath(fileName);
    const auto refresh = qScopeGuard([this] {
        FileListBox1->Update();
        Gauge1->SetProgress(0);
    });
    if (!MayWrite(path, fileName)) return;
    if (kind == TextFile && CheckBox1->Checked())
        ExportText(path);
    else
        ExportTable(kind, path);
}

void TF_Save::ExportTable(Kind kind, const QString& path) {
    Table4->SetTableName(path);
    Table4->SetTableType(kind == ParadoxTable ? ttParadox : kind == DBaseTable ? ttDBase : ttASCII);
    // Mapped by field name: a column retitled in the grid exports all the same.
    ExportMappings->Clear();
    for (int i = 0; i < DstList->Items().Count(); ++i)
        ExportMappings->Add(DstList->Items()[i] + u'=' + DstList->Items()[i]);
    if (ExportDataSet == main_.QBEQuery1.get()) BatchMove1.SetSource(main_.QBEQuery1.get());
    BatchMove1.Mappings().Assign(*ExportMappings);
    StartGauge(BatchMove1.Source()->Active() ? BatchMove1.Source()->RecordCount() : 0);
    BatchMove1.OnProgress = [this](qint64 moved) { StepGauge(moved); };
    if (kind != TextFile) {
        BatchMove1.Execute();
        return;
    }
    try {
        BatchMove1.Execute();
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& e) {
        ShowMessage(kRussianNames + u'\n' + e.Message());
    }
}

void TF_Save::ExportText(const QString& path) {
    TDataSet& data = ExportDataSet == main_.QBEQuery1.get()
                         ? static_cast<TDataSet&>(*main_.QBEQuery1)
                         : *main_.Query1;
    storage::TextLayout layout;
    layout.headers = CheckBox2->Checked();
    layout.lineStart = CheckBox3->Checked();
    layout.lineEnd = CheckBox4->Checked();
    layout.byLength = CheckBox5->Checked();
    layout.separator = Edit2->Text();
    layout.qbeResult = &data == main_.QBEQuery1.get();
    StartGauge(data.Active() ? data.RecordCount() : 0);
    const storage::TextExportOutcome outcome =
        storage::ExportText(data, DstList->Items().ToStringList(), path, layout,
                            [this](qint64 written) { StepGauge(written); });
    if (outcome.charactersLost) ShowMessage(kCharactersLost);
}

void TF_Save::StartGauge(qint64 total) {
    Gauge1->SetMinValue(0);
    Gauge1->SetMaxValue(std::max<qint64>(total, 1));
    Gauge1->SetProgress(0);
    lastRepaint_ = 0;
}

void TF_Save::StepGauge(qint64 done) {
    Gauge1->SetProgress(done);
    // The windows repaint a few times a second; the user's clicks wait.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastRepaint_ < 40) return;
    lastRepaint_ = now;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TF_Save::SpeedButton3Click(TComponent*) {
    const QString name = Edit1->Text();
    // A pattern or a path would reach other files than the one named.
    if (name.isEmpty() || name.contains(u'*') || name.contains(u'?') || name.contains(u'/')) {
        ShowMessage(kBadName);
        return;
    }
    const auto refresh = qScopeGuard([this] { FileListBox1->Update(); });
    if (!Confirmed(QStringLiteral("Вы уверены в том, что желаете замочить ") + name +
                   QStringLiteral(" ?")))
        return;
    const qsizetype dot = name.indexOf(u'.');
    const QString rest = dot < 0 ? name : name.mid(dot + 1);
    const QString folder = DirectoryListBox1->Directory();
    const QString file = rtl::FindFileNoCase(folder, name);
    QStringList files;
    // A table goes with its memo, index and schema files, and nothing else.
    if (!file.isEmpty())
        files = rest == u"db" || rest == u"dbf" || rest == u"txt" ? engine::TableFiles(file)
                                                                  : QStringList{file};
    bool deleted = !files.isEmpty();
    for (const QString& each : files) deleted = DeleteFile(each) && deleted;
    if (!deleted) ShowMessage(QStringLiteral("Не получилось удалить ") + name + u'.');
}
