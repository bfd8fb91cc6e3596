// Single-byte code page conversions over the tables of CodePageTables.cpp.
#include "CodePage.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "CodePageTables.h"

namespace rtl {
namespace {

// One code page: the byte table, and its upper half inverted for encoding.
class Page {
public:
    explicit Page(const char16_t* table) : table_(table) {
        for (int b = 0; b < 256; ++b) {
            if (table[b] >= 0x80) reverse_.emplace_back(table[b], static_cast<char>(b));
        }
        std::sort(reverse_.begin(), reverse_.end());
    }

    char16_t Decode(unsigned char b) const { return table_[b]; }

    // The byte for a character, or false when the page lacks it.
    bool Encode(char16_t c, char* out) const {
        if (c < 0x80 && table_[c] == c) {
            *out = static_cast<char>(c);
            return true;
        }
        const auto it = std::lower_bound(
            reverse_.begin(), reverse_.end(), c,
            [](const std::pair<char16_t, char>& entry, char16_t key) { return entry.first < key; });
        if (it == reverse_.end() || it->first != c) return false;
        *out = it->second;
        return true;
    }

private:
    const char16_t* table_;
    std::vector<std::pair<char16_t, char>> reverse_;
};

const Page* FindPage(int codePage) {
    using namespace detail;
    static const Page p1250(kCp1250), p1251(kCp1251), p1252(kCp1252), p437(kCp437), p850(kCp850),
        p852(kCp852), p866(kCp866);
    switch (codePage) {
        case 1250: return &p1250;
        case 1251: return &p1251;
        case 1252: return &p1252;
        case 437: return &p437;
        case 850: return &p850;
        case 852: return &p852;
        case 866: return &p866;
        default: return nullptr;
    }
}

const Page& PageOrAnsi(int codePage) {
    const Page* page = FindPage(codePage);
    return page ? *page : *FindPage(kAnsiCodePage);
}

}  // namespace

bool IsSupportedCodePage(int codePage) { return FindPage(codePage) != nullptr; }

QString DecodeCodePage(QByteArrayView bytes, int codePage) {
    const Page& page = PageOrAnsi(codePage);
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out[i] = QChar(page.Decode(static_cast<unsigned char>(bytes[i])));
    }
    return text;
}

bool EncodeCodePageInto(QStringView text, int codePage, QByteArray& out) {
    const Page& page = PageOrAnsi(codePage);
    out.resize(text.size());
    char* bytes = out.data();
    bool anyLost = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!page.Encode(text[i].unicode(), &bytes[i])) {
            bytes[i] = '?';
            anyLost = true;
        }
    }
    return !anyLost;
}

QByteArray EncodeCodePage(QStringView text, int codePage, bool* lost) {
    QByteArray bytes;
    const bool whole = EncodeCodePageInto(text, codePage, bytes);
    if (lost) *lost = !whole;
    return bytes;
}

bool FitsCodePage(QStringView text, int codePage) {
    bool lost = false;
    EncodeCodePage(text, codePage, &lost);
    return !lost;
}

}  // namespace rtl

QByteArray AnsiToOemStr(QStringView text) { return rtl::EncodeCodePage(text, rtl::kOemCodePage); }

QString OemToAnsiStr(QByteArrayView oem) { return rtl::DecodeCodePage(oem, rtl::kOemCodePage); }
