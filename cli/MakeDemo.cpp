// Writes the demo tables: a small sales database of customers, orders,
// order items and parts, with Russian and Latin text, dates, money, memos,
// one graphic and one binary field, as Paradox and as dBASE tables in one
// folder.
// Run at build time: qg-make-demo FOLDER
#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <cstdio>

#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "tables/TableFile.h"

namespace {

using tables::FieldDef;
using tables::Record;
using tables::Value;

// One table's content, free of any file format: main writes it once for each extension. The name
// has none, and a record's values stand in the order of the fields.
struct Table {
    const char* name;
    std::vector<FieldDef> fields;
    std::vector<Record> records;
};

// The literals are UTF-8, so Cyrillic text has to go through fromUtf8.
Value T(const char* text) {
    return Value::Text(QString::fromUtf8(text));
}
Value M(const char* text) {
    return Value::Memo(QString::fromUtf8(text));
}
Value N(qint64 n) {
    return Value::Int(n);
}
Value Money(double d) {
    return Value::Currency(d);
}
Value Day(int y, int m, int d) {
    return Value::Date(QDateToDateTime(QDate(y, m, d)));
}

// A 2x2 picture as a Windows bitmap, so the graphic field holds a real one.
QByteArray Bitmap(unsigned char red, unsigned char green, unsigned char blue) {
    QByteArray bmp;
    // Appends the low bytes of v, lowest first, as the bitmap format wants: 70 in 4 bytes is 46 00
    // 00 00 in hex.
    const auto le = [&bmp](quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i) bmp.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    bmp.append("BM");
    // The file size: 14 bytes of file header, 40 of picture header and 16 of pixels. It has to
    // change with the picture's dimensions.
    le(70, 4);
    le(0, 4);
    // The pixels start right after both headers, 14 + 40 bytes in.
    le(54, 4);
    le(40, 4);
    le(2, 4);
    le(2, 4);
    le(1, 2);
    // 24 bits a pixel means three colour bytes each and no palette.
    le(24, 2);
    le(0, 4);
    // The pixel bytes: two rows of 2 * 3 colour bytes plus 2 of padding, 8 each.
    le(16, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    // Bitmap rows run from the bottom up, which makes no difference here as all four pixels have
    // one colour.
    for (int row = 0; row < 2; ++row) {
        for (int px = 0; px < 2; ++px) {
            // Bitmaps store the colours in the order blue, green, red.
            bmp.append(static_cast<char>(blue));
            bmp.append(static_cast<char>(green));
            bmp.append(static_cast<char>(red));
        }
        bmp.append(2, '\0');  // rows end on four bytes
    }
    return bmp;
}

// A part's drawing as a little binary file: a signature, a point count and
// the points as 32-bit little-endian coordinates, so the BLOB field holds
// control bytes, text and numbers alike and fills many lines of a dump.
QByteArray Drawing(const char* name, int points) {
    // This constructor stops at the first null, so the zero that ends the signature is appended by
    // itself.
    QByteArray bytes("QGDRAW\x1a");
    bytes.append('\0');
    bytes.append(name);
    // The name has no length before it; this zero marks its end.
    bytes.append('\0');
    const auto le = [&bytes](quint32 v) {
        for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    le(static_cast<quint32>(points));
    // Each point adds 8 bytes, so "bolt M8" with 500 points makes 8 + 8 + 4 + 4000 = 4020 bytes.
    // The remainders keep x under 1000 and y under 750: point 30 is (110, 150).
    for (int i = 0; i < points; ++i) {
        le(static_cast<quint32>(i * 37 % 1000));
        le(static_cast<quint32>(i * i % 750));
    }
    return bytes;
}

std::vector<Table> DemoTables() {
    // Only the string fields give a size; the others keep 0. Names are read as Latin-1, so they
    // must not hold Cyrillic.
    const auto field = [](const char* name, TFieldType type, int size = 0) {
        FieldDef f;
        f.name = QString::fromLatin1(name);
        f.type = type;
        f.size = size;
        return f;
    };
    return {
        {"customer",
         {field("CustNo", ftInteger), field("Company", ftString, 30), field("City", ftString, 20),
          field("Phone", ftString, 15), field("Since", ftDate)},
         {{N(1001), T("Иванов и сыновья"), T("Москва"), T("495-111-22-33"), Day(1995, 3, 14)},
          {N(1002), T("Kazan Trading"), T("Казань"), T("843-222-33-44"), Day(1998, 7, 1)},
          {N(1003), T("Петров М.И."), T("Омск"), T("3812-55-66"), Day(2001, 11, 20)},
          {N(1004), T("Smith & Sons"), T("London"), T("20-7946-0000"), Day(1990, 1, 2)},
          {N(1005), T("ООО «Север»"), T("Мурманск"), Value(), Day(2003, 5, 30)},
          {N(1006), T("Ёлкин Ю."), T("Тверь"), T("4822-12-34"), Value()}}},
        {"orders",
         {field("OrderNo", ftInteger), field("CustNo", ftInteger), field("SaleDate", ftDate),
          field("ShipDate", ftDate), field("Paid", ftCurrency), field("Notes", ftMemo)},
         {{N(100), N(1001), Day(2024, 1, 15), Day(2024, 1, 20), Money(1250.50),
           M("Доставка до двери.\nЗвонить заранее.")},
          {N(101), N(1002), Day(2024, 2, 1), Value(), Money(99.99), M("Pick-up at the warehouse")},
          {N(102), N(1001), Day(2024, 2, 3), Day(2024, 2, 10), Money(0), Value()},
          {N(103), N(1003), Day(2024, 3, 8), Day(2024, 3, 9), Money(310), M("Подарочная упаковка")},
          {N(104), N(1004), Day(2023, 12, 31), Day(2024, 1, 5), Money(45.25), Value()},
          {N(105), N(1006), Day(2024, 4, 1), Value(), Value(), M("Оплата при получении")}}},
        {"items",
         {field("OrderNo", ftInteger), field("ItemNo", ftInteger), field("PartNo", ftInteger),
          field("Qty", ftInteger), field("Discount", ftFloat)},
         {{N(100), N(1), N(1), N(10), Value::Float(0)},
          {N(100), N(2), N(3), N(2), Value::Float(5.5)},
          {N(101), N(1), N(2), N(1), Value::Float(0)},
          {N(102), N(1), N(4), N(3), Value::Float(10)},
          {N(103), N(1), N(1), N(5), Value()},
          {N(103), N(2), N(2), N(5), Value::Float(2.5)},
          {N(104), N(1), N(3), N(1), Value::Float(0)},
          {N(105), N(1), N(4), N(7), Value::Float(0)}}},
        {"parts",
         {field("PartNo", ftInteger), field("Descr", ftString, 40), field("Price", ftCurrency),
          field("OnHand", ftInteger), field("Picture", ftGraphic), field("Drawing", ftBlob)},
         {{N(1), T("Болт М8 оцинкованный"), Money(2.40), N(1500),
           Value::Graphic(Bitmap(200, 200, 200)), Value::Blob(Drawing("bolt M8", 500))},
          {N(2), T("Гайка М8"), Money(0.95), N(3200), Value::Graphic(Bitmap(150, 150, 160)),
           Value::Blob(Drawing("nut M8", 120))},
          {N(3), T("Drill bit 8 mm"), Money(12.75), N(40), Value::Graphic(Bitmap(30, 60, 200)),
           Value::Blob(Drawing("drill 8", 30))},
          {N(4), T("Шайба 8 мм"), Money(0.30), N(0), Value(), Value()}}},
    };
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Exit code 2 means wrong usage, 1 a failure while writing and 0 success, so a build step can
    // tell them apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: qg-make-demo FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // mkpath makes missing parent folders too and succeeds when the folder is already there, so
    // the tool can be run again on it.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    try {
        for (const Table& t : DemoTables()) {
            // Each table gives two files with the same records, such as customer.db and
            // customer.dbf.
            for (const char* ext : {".db", ".dbf"}) {
                tables::TableInfo info;
                // Compared as QLatin1String because == on two char pointers would compare
                // addresses, not text.
                info.format = QLatin1String(ext) == QLatin1String(".db")
                                  ? tables::TableFormat::Paradox
                                  : tables::TableFormat::DBase;
                // Windows Cyrillic, which holds both the Russian and the Latin text of the tables,
                // with «, » and Ё. New text must stay within its characters.
                info.codePage = 1251;
                info.fields = t.fields;
                auto writer = tables::CreateTable(
                    QDir(folder).filePath(QLatin1String(t.name) + QLatin1String(ext)), info);
                for (const Record& r : t.records) writer->Append(r);
                // Comes after the last record, once per file; each table and format has a writer
                // of its own.
                writer->Commit();
            }
        }
    } catch (const Exception& e) {
        // The first error ends the run; files committed before it stay in the folder.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
