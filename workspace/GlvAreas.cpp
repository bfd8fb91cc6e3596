// The main window's areas and non-visual components: how the toolbar,
// status strip, result, text and search areas fill the window, the
// scrolling panel's text, and the connection with its datasets.
#include "workspace/Glv.h"

namespace {

// What the scrolling panel shows while no query text is on screen.
const char* const kPanelText[] = {
    "Генератор запросов SQL",
    "версия 5.02",
    "",
    "Выберите базу данных или папку с таблицами,",
    "свяжите таблицы и заполните конструктор:",
    "запрос будет составлен за Вас.",
    "",
    "Текст SQL и QBE можно набрать и выполнить сразу.",
    "",
    "Двойной щелчок по этой панели",
    "останавливает и снова запускает текст.",
};

}  // namespace

void TForm1::CreateDataComponents() {
    Database1 = std::make_unique<TDatabase>();
    Database1->SetKeepConnection(false);
    Database1->SetTransIsolation(tiDirtyRead);
    Table1 = std::make_unique<TTable>();
    Table2 = std::make_unique<TTable>();
    Table3 = std::make_unique<TTable>();
    Table4 = std::make_unique<TTable>();
    Table5 = std::make_unique<TTable>();
    Query1 = std::make_unique<TQuery>();
    QBEQuery1 = std::make_unique<TQBEQuery>();
    QBEQuery1->SetBlankAsZero(true);
    QBEQuery1->SetRequestLive(true);
    Query10 = std::make_unique<TQuery>();
    DataSource1 = std::make_unique<TDataSource>();
    DataSource1->SetDataSet(Query1.get());
    Session1 = std::make_unique<TSession>(QStringLiteral("Session1"));

    DBProgress = NewComponent<TDBProgress>(*this, this);
    DBProgress->SetName(QStringLiteral("DBProgress"));
    FormPlacement = NewComponent<TFormPlacement>(*this, this);
    FormPlacement->SetName(QStringLiteral("FormPlacement"));
    FormPlacement->SetIniFileName(QStringLiteral("querygen.ini"));
    OpenDialog1 = NewComponent<TOpenDialog>(*this, this);
    OpenDialog1->SetName(QStringLiteral("OpenDialog1"));
    SaveDialog1 = NewComponent<TSaveDialog>(*this, this);
    SaveDialog1->SetName(QStringLiteral("SaveDialog1"));
    FontDialog1 = NewComponent<TFontDialog>(*this, this);
    FontDialog1->SetName(QStringLiteral("FontDialog1"));
}

void TForm1::ArrangeAreas() {
    SpeedBar->SetAlign(alTop);
    QueryAnimation->SetVisible(false);

    Panel1->SetAlign(alBottom);
    for (TPanel* line : {zagruzkaLine, FiltrLine, NrecLine, EditLine}) {
        line->SetAlign(alLeft);
        line->SetBevelOuter(bvLowered);
    }
    PathLine->SetAlign(alClient);
    PathLine->SetBevelOuter(bvLowered);
    for (TLabel* label : {static_cast<TLabel*>(Label5), static_cast<TLabel*>(filind),
                          static_cast<TLabel*>(RxLabel2), static_cast<TLabel*>(DBStatusLabel1),
                          static_cast<TLabel*>(DBStatusLabel2)})
        label->SetAlign(alClient);
    DBStatusLabel1->SetStyle(lsState);
    DBStatusLabel2->SetStyle(lsRecordNo);
    for (TDBStatusLabel* label : {DBStatusLabel1, DBStatusLabel2})
        label->SetDataSource(DataSource1.get());
    filind->SetVisible(false);

    Panel5->SetAlign(alBottom);
    Panel4->SetAlign(alRight);
    BoxNam->SetAlign(alTop);
    Memo2->SetAlign(alRight);
    Memo2->SetHint(QStringLiteral("Внесите сюда описание вашего запроса перед сохранением."));
    SecretPanel1->SetAlign(alClient);
    Memo1->SetAlign(alClient);
    Memo1->SetWordWrap(false);
    Memo1->SetVisible(false);
    DBMemo1->SetAlign(alClient);
    DBMemo1->SetVisible(false);
    DBMemo1->SetDataSource(DataSource1.get());
    Edit1->SetStyle(csDropDown);
    Label9->SetFocusControl(ComboBox1);
    Label6->SetFocusControl(ComboBox2);
    Label10->SetFocusControl(Edit1);

    SecretPanel1->SetInterval(40);
    QFont panelFont(QStringLiteral("MS Sans Serif"));
    panelFont.setPixelSize(16);
    SecretPanel1->SetFont(panelFont);
    SecretPanel1->SetFontColor(Qt::blue);
    for (const char* line : kPanelText) SecretPanel1->Lines().Add(QString::fromUtf8(line));

    Panel2->SetAlign(alClient);
    DBNavigator1->SetAlign(alBottom);
    DBNavigator1->SetDataSource(DataSource1.get());
    DBGrid1->SetAlign(alClient);
    DBGrid1->SetDataSource(DataSource1.get());
    DBGrid1->SetTitleButtons(true);
    GaugePanel->SetVisible(false);
}
