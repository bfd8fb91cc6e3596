// The report of the result in the main window's grid: the template
// TJurnalForm (a report with its bands and numbered slots, never shown
// itself) and the run that lays the grid's columns onto it one roll at a
// time, a roll being the columns that fit one page's width, and previews
// each roll as a report of its own over every record of the result.
#pragma once

#include "report/QuickRpt.h"
#include "vcl/Form.h"

class TForm1;

class TJurnalForm : public TForm {
    Q_OBJECT
public:
    // The report runs over the main window's DataSource1.
    explicit TJurnalForm(TForm1& owner);

    TQuickReport* QuickReport1 = nullptr;
    TQRBand* QRBand4 = nullptr;  // title
    TQRBand* QRBand1 = nullptr;  // page header
    TQRBand* QRBand2 = nullptr;  // detail
    TQRBand* QRBand3 = nullptr;  // summary

    TQRLabel *QRLabel16 = nullptr, *QRLabel17 = nullptr;  // description lines
    TQRLabel *QRLabel91 = nullptr, *QRLabel18 = nullptr;  // roll mark
    TQRShape* QRShape17 = nullptr;
    TQRSysData *QRSysData6 = nullptr, *QRSysData5 = nullptr, *QRSysData2 = nullptr;
    TQRLabel* QRLabel1 = nullptr;
    TQRShape* QRShape1 = nullptr;
    TQRShape *QRShape95 = nullptr, *QRShape16 = nullptr;
    TQRLabel* QRLabel93 = nullptr;
    TQRSysData* QRSysData3 = nullptr;

    // The slot of a family ("QRLabel", "QRDBText", ...) by its number, found
    // by name; null when the template has no such item.
    template <class T>
    T* Slot(const char* family, int number) const {
        return dynamic_cast<T*>(
            FindComponent(QString::fromLatin1(family) + QString::number(number)));
    }
};

namespace storage {

// The width one roll has for its columns, in the grid's pixels.
inline constexpr int kRollWidth = 680;
// The template's column slots are numbered 2 to 15.
inline constexpr int kFirstSlot = 2;
inline constexpr int kLastSlot = 15;

// "Печать" of the main window: the report run over the grid's result.
void PrnBtnClick(TForm1& form);

}  // namespace storage
