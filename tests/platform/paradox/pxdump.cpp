// Dumps a table through Debian's pxlib as canonical text, one line per value, so that the
// tests can compare our reader with an independent one. A test program only; never linked
// into the program. Debian's pxlib 0.6.8 overruns its stack on opening any memo file (fixed
// upstream later), so no memo file is given to it: a value that lies there comes out as
// "<error>", and the tests check those values on their own.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <string>

extern "C" {
#include <paradox.h>
}

namespace {

std::string hex(const char* p, int n)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

std::string utf8(const char* p, int n, int codePage)
{
    std::string from = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd == iconv_t(-1))
        return "<no converter>";
    std::string out(size_t(n) * 4 + 4, '\0');
    char* in = const_cast<char*>(p);
    size_t inLeft = size_t(n);
    char* o = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}


} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pxdump table.db\n");
        return 2;
    }
    PX_boot();
    pxdoc_t* doc = PX_new();
    if (PX_open_file(doc, argv[1]) < 0)
        return 1;
    // A level 3 header names no code page: the text is then taken as Windows-1252, as ours does
    // by default.
    const bool headerCodePage = doc->px_head->px_doscodepage != 0;
    if (headerCodePage)
        PX_set_targetencoding(doc, "UTF-8");
    const int codePage = headerCodePage ? doc->px_head->px_doscodepage : 1252;
    const int numFields = PX_get_num_fields(doc);
    const int numRecords = PX_get_num_records(doc);
    pxfield_t* fields = PX_get_fields(doc);
    std::printf("fields %d records %d\n", numFields, numRecords);
    for (int i = 0; i < numFields; ++i)
        std::printf("field %s %d %d\n", utf8(fields[i].px_fname, int(std::strlen(fields[i].px_fname)), codePage).c_str(),
                    int(fields[i].px_ftype), fields[i].px_flen);
    char* data = static_cast<char*>(std::malloc(size_t(PX_get_recordsize(doc))));
    for (int r = 0; r < numRecords; ++r) {
        if (!PX_get_record(doc, r, data)) {
            std::printf("record %d unreadable\n", r);
            continue;
        }
        std::printf("record %d\n", r);
        int offset = 0;
        for (int i = 0; i < numFields; ++i) {
            const pxfield_t& f = fields[i];
            char* p = data + offset;
            const int len = f.px_flen;
            offset += f.px_ftype == pxfBCD ? 17 : len;
            std::string v = "<blank>";
            // All zero bytes are blank by the format's own rule; pxlib reads some as numbers.
            bool zero = true;
            for (int k = 0; k < (f.px_ftype == pxfBCD ? 17 : len); ++k)
                zero = zero && p[k] == 0;
            if (zero) {
                std::printf("%s=%s\n", utf8(f.px_fname, int(std::strlen(f.px_fname)), codePage).c_str(), v.c_str());
                continue;
            }
            switch (f.px_ftype) {
            case pxfAlpha: {
                char* s = nullptr;
                if (PX_get_data_alpha(doc, p, len, &s) > 0 && s) {
                    v = headerCodePage ? std::string(s) : utf8(s, int(std::strlen(s)), codePage);
                    doc->free(doc, s);
                }
                break;
            }
            case pxfDate: {
                long d = 0;
                // A day before day 1 (the first of year 1) is no date; pxlib would print one.
                if (PX_get_data_long(doc, p, 4, &d) > 0 && d >= 1) {
                    int y, m, dd;
                    PX_SdnToGregorian(d + 1721425, &y, &m, &dd);
                    char b[32];
                    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, dd);
                    v = b;
                }
                break;
            }
            case pxfShort: {
                short s;
                if (PX_get_data_short(doc, p, 2, &s) > 0)
                    v = std::to_string(s);
                break;
            }
            case pxfLong:
            case pxfAutoInc:
            case pxfTime: {
                long l;
                if (PX_get_data_long(doc, p, 4, &l) > 0)
                    v = std::to_string(l);
                break;
            }
            case pxfCurrency:
            case pxfNumber:
            case pxfTimestamp: {
                double d;
                // A moment before day 1 is before year 1: no moment.
                if (PX_get_data_double(doc, p, 8, &d) > 0 && !(f.px_ftype == pxfTimestamp && d < 86400000.0)) {
                    char b[64];
                    std::snprintf(b, sizeof b, "%.17g", d);
                    v = b;
                }
                break;
            }
            case pxfLogical: {
                char c;
                if (PX_get_data_byte(doc, p, 1, &c) > 0)
                    v = c ? "true" : "false";
                break;
            }
            case pxfBCD: {
                // The bare decimals byte with zero digits is the platform's empty value. pxlib
                // turns every nibble into '0' + nibble; the digits end at the first that is no
                // digit (what follows are leftovers past the number's precision).
                bool digitsZero = true;
                for (int k = 1; k < 17; ++k)
                    digitsZero = digitsZero && p[k] == 0;
                if (digitsZero && !(static_cast<unsigned char>(p[0]) & 0xC0))
                    break;
                char* s = nullptr;
                if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(p), f.px_fdc, &s) > 0 && s) {
                    v = s;
                    doc->free(doc, s);
                    const size_t point = v.find('.');
                    if (point != std::string::npos) {
                        size_t end = point + 1;
                        while (end < v.size() && v[end] >= '0' && v[end] <= '9')
                            ++end;
                        v.resize(end);
                        if (v.back() == '.')
                            v.pop_back();
                    }
                }
                break;
            }
            case pxfBytes: {
                char* s = nullptr;
                if (PX_get_data_bytes(doc, p, len, &s) > 0 && s) {
                    v = hex(s, len);
                    doc->free(doc, s);
                }
                break;
            }
            case pxfMemoBLOb:
            case pxfBLOb:
            case pxfFmtMemoBLOb:
            case pxfOLE:
            case pxfGraphic: {
                char* s = nullptr;
                int mod = 0, size = 0;
                const int got = f.px_ftype == pxfGraphic ? PX_get_data_graphic(doc, p, len, &mod, &size, &s)
                                                         : PX_get_data_blob(doc, p, len, &mod, &size, &s);
                if (got > 0 && s && size > 0)
                    v = f.px_ftype == pxfMemoBLOb ? utf8(s, size, codePage) : hex(s, size);
                else if (got < 0)
                    v = "<error>";
                if (s)
                    doc->free(doc, s);
                break;
            }
            default:
                v = "<type " + std::to_string(int(f.px_ftype)) + ">";
            }
            // One line per value: a line break in a text is written as \n, a backslash as \\.
            std::string line;
            for (char ch : v)
                line += ch == '\n' ? std::string("\\n") : ch == '\\' ? std::string("\\\\") : std::string(1, ch);
            std::printf("%s=%s\n", utf8(f.px_fname, int(std::strlen(f.px_fname)), codePage).c_str(), line.c_str());
        }
    }
    std::free(data);
    PX_close(doc);
    PX_delete(doc);
    return 0;
}
