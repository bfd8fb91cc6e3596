// The main window's construction, its life from creation to destruction,
// exit and help, and the scrolling text panel's switch.
#include "workspace/Glv.h"

#include "vcl/Application.h"
#include "workspace/WorkFile.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* owner, QStringList arguments)
    : TForm(owner), arguments_(std::move(arguments)) {
    setupUi(this);
    CreateDataComponents();
    CreateCommands();
    ArrangeAreas();
    SetWindowState(wsMaximized);
    Loaded();
}

// The trace component is freed with the owned components, after the
// members: it must stop listening before the trace source it uses goes.
TForm1::~TForm1() {
    if (DBProgress) DBProgress->SetTrace(false);
}

TTable* TForm1::TableSlot(int number) const {
    switch (number) {
        case 1:
            return Table1.get();
        case 2:
            return Table2.get();
        case 3:
            return Table3.get();
        case 4:
            return Table4.get();
        case 5:
            return Table5.get();
        default:
            return nullptr;
    }
}

TTable* TForm1::FindTable(const QString& name) const {
    if (!name.startsWith(QLatin1String("Table"), Qt::CaseInsensitive) || name.size() != 6)
        return nullptr;
    return TableSlot(name.back().digitValue());
}

void TForm1::FormCreate() {
    TableNames = std::make_unique<TStringList>();
    for (auto& list : FieldLists) list = std::make_unique<TStringList>();
    Session().Open();
    LinkDialogLock.clear();
    SecretPanel1->SetActive(true);
    RxLabel1->SetCaption(QString());
    SQLHistoryIndex = -1;
    SQLHistory = std::make_unique<TObjectStrings>();
    if (!arguments_.isEmpty()) {
        if (OpenWorkFile(arguments_.front())) {
            LastBtnClick(this);
            return;
        }
    }
    WorkFile = workspace::OpenWorkFileObject();
}

void TForm1::FormCloseQuery(bool& canClose) {
    if (QueryRunning) {
        MessageDlg(QStringLiteral("Нельзя закрывать программу пока выполняется запрос."), mtWarning,
                   {mbOK});
        canClose = false;
        return;
    }
    if (!SettleTransaction()) canClose = false;
}

void TForm1::FormClose(TCloseAction&) {
    WorkFile.reset();
}

void TForm1::FormDestroy() {
    TableNames.reset();
    for (auto& list : FieldLists) list.reset();
    SQLHistory.reset();
}

void TForm1::N35ExitClick(TComponent*) {
    Close();
}

void TForm1::SpeedItem5Click(TComponent*) {
    Application->HelpContext(0);
}

void TForm1::SecretPanel1DblClick(TComponent*) {
    SecretPanel1->SetActive(!SecretPanel1->Active());
}

void TForm1::ResizeBox(TListBox& listBox) const {
    int widest = 0;
    for (int i = 0; i < listBox.Items().Count(); ++i)
        widest = std::max(widest, listBox.TextWidth(listBox.Items()[i]));
    listBox.SetHorizontalExtent(listBox.Items().Count() == 0 ? 0 : widest + 2);
}
