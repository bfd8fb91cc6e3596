// A test helper linked to the independent Paradox library pxlib: it dumps a
// table as pxlib reads it, or writes a fixed sample table with pxlib, so the
// interoperability tests can compare both readers and both writers. Never
// part of the program.
//
//   pxlib_probe dump TABLE.db      one line per record, fields joined by "|"
//   pxlib_probe dumpkeyed TABLE.db TABLE.px   the same through the primary index
//   pxlib_probe write TABLE.db CP  the sample table, code page CP
extern "C" {
#include <paradox.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Hex(const char* p, int n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += digits[(static_cast<unsigned char>(p[i]) >> 4) & 15];
        s += digits[static_cast<unsigned char>(p[i]) & 15];
    }
    return s;
}

// With index, the primary index is read and attached first, so pxlib
// checks it against the table and finds the records through it.
int Dump(const char* path, const char* index) {
    pxdoc_t* doc = PX_new();
    if (PX_open_file(doc, path) < 0) return 2;
    if (index) {
        pxdoc_t* pindex = PX_new();
        if (PX_open_file(pindex, index) < 0) return 4;
        if (PX_read_primary_index(pindex) < 0) return 5;
        if (PX_add_primary_index(doc, pindex) < 0) return 6;
        auto* entries = static_cast<pxpindex_t*>(pindex->px_data);
        for (int i = 0; i < pindex->px_datalen; ++i)
            std::printf("index %d %d %d\n", entries[i].level, entries[i].blocknumber,
                        entries[i].numrecords);
    }
    const int fields = PX_get_num_fields(doc);
    pxfield_t* f = PX_get_fields(doc);
    float cp = 0;
    PX_get_value(doc, "codepage", &cp);
    std::printf("codepage %d records %d\n", static_cast<int>(cp), PX_get_num_records(doc));
    for (int i = 0; i < fields; ++i)
        std::printf("field %s %d %d\n", f[i].px_fname, f[i].px_ftype, f[i].px_flen);
    char* data = static_cast<char*>(std::malloc(PX_get_recordsize(doc)));
    for (int r = 0; r < PX_get_num_records(doc); ++r) {
        if (!PX_get_record(doc, r, data)) return 3;
        std::string line;
        int offset = 0;
        for (int i = 0; i < fields; ++i) {
            char* p = data + offset;
            const int len = f[i].px_flen;
            offset += len;
            if (i) line += '|';
            char buf[64];
            switch (f[i].px_ftype) {
                case pxfAlpha: {
                    char* v = nullptr;
                    if (PX_get_data_alpha(doc, p, len, &v) > 0 && v) {
                        line += Hex(v, static_cast<int>(std::strlen(v)));
                        doc->free(doc, v);
                    } else {
                        line += "null";
                    }
                    break;
                }
                case pxfDate:
                case pxfLong:
                case pxfAutoInc:
                case pxfTime: {
                    long v = 0;
                    if (PX_get_data_long(doc, p, len, &v) > 0) {
                        std::snprintf(buf, sizeof buf, "%ld", v);
                        line += buf;
                    } else {
                        line += "null";
                    }
                    break;
                }
                case pxfShort: {
                    short v = 0;
                    if (PX_get_data_short(doc, p, len, &v) > 0) {
                        std::snprintf(buf, sizeof buf, "%d", v);
                        line += buf;
                    } else {
                        line += "null";
                    }
                    break;
                }
                case pxfNumber:
                case pxfCurrency:
                case pxfTimestamp: {
                    double v = 0;
                    if (PX_get_data_double(doc, p, len, &v) > 0) {
                        std::snprintf(buf, sizeof buf, "%.17g", v);
                        line += buf;
                    } else {
                        line += "null";
                    }
                    break;
                }
                case pxfLogical: {
                    char v = 0;
                    if (PX_get_data_byte(doc, p, len, &v) > 0)
                        line += v ? "1" : "0";
                    else
                        line += "null";
                    break;
                }
                case pxfBytes:
                    line += Hex(p, len);
                    break;
                default:
                    line += "?";
            }
        }
        std::printf("%s\n", line.c_str());
    }
    std::free(data);
    PX_close(doc);
    PX_delete(doc);
    return 0;
}

// The sample: alpha (code-page bytes given in hex by the test), short, long,
// number, currency, logical, date, time, timestamp; the second record all
// blank.
int Write(const char* path, int codePage, const char* alphaHex) {
    pxdoc_t* doc = PX_new();
    struct Def {
        const char* name;
        char type;
        int len;
    };
    const Def defs[] = {
        {"Name", pxfAlpha, 20},  {"Small", pxfShort, 2},    {"Big", pxfLong, 4},
        {"Ratio", pxfNumber, 8}, {"Price", pxfCurrency, 8}, {"Ok", pxfLogical, 1},
        {"Born", pxfDate, 4},    {"At", pxfTime, 4},        {"Stamp", pxfTimestamp, 8}};
    const int n = sizeof defs / sizeof defs[0];
    auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, n * sizeof(pxfield_t), "fields"));
    int size = 0;
    for (int i = 0; i < n; ++i) {
        fields[i].px_fname =
            static_cast<char*>(doc->malloc(doc, std::strlen(defs[i].name) + 1, "name"));
        std::strcpy(fields[i].px_fname, defs[i].name);
        fields[i].px_ftype = defs[i].type;
        fields[i].px_flen = defs[i].len;
        fields[i].px_fdc = 0;
        size += defs[i].len;
    }
    if (PX_create_file(doc, fields, n, path, pxfFileTypNonIndexDB) < 0) return 2;
    PX_set_value(doc, "codepage", static_cast<float>(codePage));
    PX_set_parameter(doc, "tablename", "sample");
    char* data = static_cast<char*>(std::calloc(1, size));
    char alpha[21] = {};
    for (int i = 0; alphaHex[2 * i] && i < 20; ++i) {
        const char pair[3] = {alphaHex[2 * i], alphaHex[2 * i + 1], 0};
        alpha[i] = static_cast<char>(std::strtol(pair, nullptr, 16));
    }
    int o = 0;
    PX_put_data_alpha(doc, data + o, 20, alpha), o += 20;
    PX_put_data_short(doc, data + o, 2, -1234), o += 2;
    PX_put_data_long(doc, data + o, 4, 2000000000), o += 4;
    PX_put_data_double(doc, data + o, 8, -0.125), o += 8;
    PX_put_data_double(doc, data + o, 8, 1999.99), o += 8;
    PX_put_data_byte(doc, data + o, 1, 1), o += 1;
    PX_put_data_long(doc, data + o, 4, PX_GregorianToSdn(2004, 2, 29) - 1721425), o += 4;
    PX_put_data_long(doc, data + o, 4, (13 * 3600 + 14 * 60 + 15) * 1000), o += 4;
    PX_put_data_double(doc, data + o, 8,
                       (PX_GregorianToSdn(1961, 4, 12) - 1721425) * 86400000.0 + 9 * 3600000.0);
    PX_put_record(doc, data);
    std::memset(data, 0, size);
    PX_put_record(doc, data);
    std::free(data);
    PX_close(doc);
    PX_delete(doc);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    PX_boot();
    int rc = 1;
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0) rc = Dump(argv[2], nullptr);
    if (argc == 4 && std::strcmp(argv[1], "dumpkeyed") == 0) rc = Dump(argv[2], argv[3]);
    if (argc == 5 && std::strcmp(argv[1], "write") == 0)
        rc = Write(argv[2], std::atoi(argv[3]), argv[4]);
    PX_shutdown();
    return rc;
}
