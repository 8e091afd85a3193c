#pragma once
// The dump scripts of a backup (internal to the backup): the text of one table's script as it is
// made, in pieces handed to a sink, and the literals of its values.

#include "db/Database.h"
#include "shell/HexDigits.h"
#include "shell/SpareBuffers.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// A piece of a dump script. The bytes of BLOBs stand in it either as their hex digits or, where
// the writer keeps them raw (the archive's way: its deflater codes their digits straight
// from the bytes), as the bytes themselves, each run of them listed in `raw`.
struct DumpPiece {
    struct Run {
        size_t at;   // offset in `bytes`
        size_t size; // bytes of the BLOB, twice as many hex digits in the script
    };
    std::string bytes;
    std::vector<Run> raw;
    size_t rawBytes = 0; // the sum of the runs' sizes
    // The length of the script text it stands for.
    size_t textSize() const { return bytes.size() + rawBytes; }
    // The hex digits of BLOBs in that text.
    size_t hexDigits(size_t writtenAsHex) const { return writtenAsHex + 2 * rawBytes; }
    void clear()
    {
        bytes.clear();
        raw.clear();
        rawBytes = 0;
    }
    // The script text itself into `out` (replaced): the raw runs as their hex digits.
    void expand(std::string &out) const;
};

// Spare pieces of dump text: a writer hands its piece back when its table is done (or a sink
// that took a piece, once it is through with it), so that the next table's dump writes into
// memory used before instead of fresh pages.
class PieceStore {
public:
    static constexpr size_t kPiece = 1 << 20;
    DumpPiece take()
    {
        DumpPiece s;
        if (m_spare.take(s))
            s.clear();
        else
            s.bytes.reserve(kPiece + 4096);
        return s;
    }
    void give(DumpPiece &&s)
    {
        if (s.bytes.capacity() >= kPiece)
            m_spare.give(std::move(s));
    }
private:
    SpareBuffers<DumpPiece> m_spare{24};
};

// Output gathered in pieces of about 1 MB, each handed to a sink with the count of its script's
// bytes that are hex digits of BLOBs, the last one (empty when the script ended with the piece
// before) marked as such; the dump of a photo table runs to many megabytes.
class DumpWriter {
public:
    using Sink = std::function<void(DumpPiece &piece, size_t hexDigits, bool last)>;
    enum class Blobs { AsHex, Raw };
    // With a store, the sink may take each piece's memory; the next piece comes from the store.
    // Blobs::Raw keeps BLOBs' bytes raw in the pieces (see DumpPiece).
    explicit DumpWriter(Sink sink, PieceStore *store = nullptr, Blobs blobs = Blobs::AsHex)
        : m_sink(std::move(sink)), m_store(store), m_raw(blobs == Blobs::Raw)
    {
        renew();
    }
    // The piece it holds goes back to the store.
    ~DumpWriter()
    {
        if (m_store)
            m_store->give(std::move(m_piece));
    }
    DumpWriter(const DumpWriter &) = delete;
    DumpWriter &operator=(const DumpWriter &) = delete;
    void put(const char *s, size_t n)
    {
        m_piece.bytes.append(s, n);
        if (m_piece.bytes.size() >= PieceStore::kPiece)
            flush();
    }
    void put(const std::string &s) { put(s.data(), s.size()); }
    template <size_t N> void put(const char (&s)[N]) { put(s, N - 1); }
    void put(const QByteArray &s) { put(s.constData(), size_t(s.size())); }
    void put(QByteArrayView s) { put(s.data(), size_t(s.size())); }
    void put(std::string_view s) { put(s.data(), s.size()); }
    void put(const QString &s) = delete;
    void put(char c) { m_piece.bytes.push_back(c); }
    // The n bytes at p as their upper-case hex digits.
    void hex(const unsigned char *p, size_t n)
    {
        std::string &buf = m_piece.bytes;
        if (m_raw) {
            if (n > 0) {
                m_piece.raw.push_back({buf.size(), n});
                m_piece.rawBytes += n;
                buf.append(reinterpret_cast<const char *>(p), n);
            }
        } else {
            m_hex += 2 * n;
            // Through a small buffer of its own: growing the piece by the whole size would first
            // fill it with zeros.
            char digits[4096];
            while (n > 0) {
                const size_t step = std::min(n, sizeof digits / 2);
                hexDigitsOf(p, step, digits);
                buf.append(digits, 2 * step);
                p += step;
                n -= step;
            }
        }
        if (buf.size() >= PieceStore::kPiece)
            flush();
    }
    // Hands on the piece; `last`: the script ends with it.
    void flush(bool last = false)
    {
        if (m_piece.bytes.empty() && !last)
            return;
        const size_t hex = m_piece.hexDigits(m_hex);
        m_hex = 0;
        m_sink(m_piece, hex, last); // may take the piece's memory
        m_piece.clear();
        if (m_piece.bytes.capacity() < PieceStore::kPiece)
            renew();
    }
private:
    void renew()
    {
        if (m_store) {
            m_piece = m_store->take();
        } else {
            m_piece.bytes.reserve(PieceStore::kPiece + 4096);
        }
    }
    Sink m_sink;
    PieceStore *m_store;
    bool m_raw;
    DumpPiece m_piece;
    size_t m_hex = 0; // hex digits written as such into the piece
};

// Literals for REAL values. SQLite's own decimal reader (3.40) is not correctly rounded for
// every value, so a literal is accepted only when SQLite reads it back to the same bits;
// otherwise the value is written as an exact product of integers and powers of two. Most of a
// school's reals (scores, credits, grades) are hundredths under 655.36: their literal is made
// from the whole number of hundredths, and whether SQLite reads it back is kept for each such
// number (64 KB). Other values repeat a great deal too, so each one's literal is kept, in a
// table of slots found by the value's bits alone (no division, no chain to follow).
class RealWriter {
public:
    // The slots come zeroed from the system (calloc), only once a real needs them (a school's
    // tables often hold hundredths alone), and are touched only where used.
    explicit RealWriter(db::Database &db)
        : m_reader(db), m_hundredths(static_cast<unsigned char *>(std::calloc(kHundredths, 1)))
    {
        if (!m_hundredths)
            throw std::bad_alloc();
    }

    std::string_view literal(double d)
    {
        if (d >= 0 && d < kHundredths / 100.0) {
            // d is k hundredths exactly when k / 100 rounds to d: then the shortest literal that
            // reads back as d (std::to_chars's) is k's decimal with its trailing zeros dropped.
            const auto k = static_cast<unsigned>(d * 100 + 0.5);
            if (k < kHundredths && std::bit_cast<quint64>(double(k) / 100) == std::bit_cast<quint64>(d)) {
                const std::string_view text = hundredths(k);
                unsigned char &read = m_hundredths.get()[k]; // 0 not yet tried, 1 read back, 2 not
                if (read == 0) {
                    const double back = m_reader.read(QByteArrayView(text.data(), qsizetype(text.size())));
                    read = std::bit_cast<quint64>(back) == std::bit_cast<quint64>(d) ? 1 : 2;
                }
                if (read == 1)
                    return text;
            }
        }
        const auto bits = std::bit_cast<quint64>(d);
        if (!m_slots) {
            m_slots.reset(static_cast<Slot *>(std::calloc(kSlots, sizeof(Slot))));
            if (!m_slots)
                throw std::bad_alloc();
        }
        Slot &slot = m_slots[size_t((bits * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits))];
        if (slot.length != 0 && slot.bits == bits)
            return {slot.text, slot.length};
        m_made = make(d);
        if (m_made.size() <= sizeof slot.text) {
            slot.bits = bits;
            slot.length = static_cast<unsigned char>(m_made.size());
            std::memcpy(slot.text, m_made.data(), m_made.size());
        }
        return m_made;
    }

private:
    static constexpr unsigned kHundredths = 1U << 16;
    // "12.0", "12.5", "12.05": k hundredths as std::to_chars writes their double (fixed notation
    // is never longer below 655.36), with ".0" where it has no fraction.
    std::string_view hundredths(unsigned k)
    {
        char *o = std::to_chars(m_short, m_short + 8, k / 100).ptr;
        const unsigned f = k % 100;
        *o++ = '.';
        *o++ = char('0' + f / 10);
        if (f % 10 != 0)
            *o++ = char('0' + f % 10);
        return {m_short, size_t(o - m_short)};
    }
    static constexpr int kSlotBits = 16;
    static constexpr size_t kSlots = size_t(1) << kSlotBits;
    struct Slot { // all zeros: empty
        quint64 bits;
        unsigned char length;
        char text[23];
    };
    struct Free {
        void operator()(Slot *p) const { std::free(p); }
    };
    std::string make(double d)
    {
        if (std::isnan(d))
            return "NULL";
        if (std::isinf(d))
            return d > 0 ? "1e999" : "-1e999";
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf - 3, d);
        std::string s(buf, r.ptr);
        if (s.find_first_of(".e") == std::string::npos)
            s += ".0";
        const double back = m_reader.read(QByteArrayView(s.data(), qsizetype(s.size())));
        if (std::bit_cast<quint64>(back) == std::bit_cast<quint64>(d))
            return s;
        return exact(d);
    }
    // d = m * 2^e with m an integer of at most 53 bits: "(m.0 * 2^k ...)" or "(m.0 / 2^k ...)",
    // each step a power of two of at most 2^60, so every step is exact.
    static std::string exact(double d)
    {
        int e = 0;
        const double f = std::frexp(d, &e); // d = f * 2^e, 0.5 <= |f| < 1
        const long long m = static_cast<long long>(std::ldexp(f, 53));
        e -= 53;
        char buf[512];
        char *o = buf;
        *o++ = '(';
        o = std::to_chars(o, buf + 40, m).ptr;
        *o++ = '.';
        *o++ = '0';
        while (e != 0) {
            const int step = e > 0 ? std::min(e, 60) : std::max(e, -60);
            *o++ = ' ';
            *o++ = step > 0 ? '*' : '/';
            *o++ = ' ';
            o = std::to_chars(o, o + 24, 1LL << std::abs(step)).ptr;
            e -= step;
        }
        *o++ = ')';
        return std::string(buf, o);
    }
    db::RealReader m_reader;
    std::unique_ptr<Slot[], Free> m_slots;
    struct FreeBytes {
        void operator()(unsigned char *p) const { std::free(p); }
    };
    std::unique_ptr<unsigned char[], FreeBytes> m_hundredths; // per number of hundredths, as above
    char m_short[16];
    std::string m_made; // the last literal made, when it is too long for a slot
};

// What the scripts of a database's tables take from its schema, read once for all of them (each
// table's own queries had scanned the whole schema again): every table's CREATE statement, the
// statements of its indexes and triggers in the order of their type and rowid, and its
// AUTOINCREMENT counter.
class DumpSchema {
public:
    explicit DumpSchema(db::Database &db);
    // Invalid when db has no such table.
    QVariant createSql(const QString &table) const { return m_create.value(table); }
    QStringList after(const QString &table) const { return m_after.value(db::nocaseKey(table)); }
    // Invalid when the table has no counter.
    QVariant sequence(const QString &table) const { return m_sequence.value(table); }

private:
    QHash<QString, QVariant> m_create;
    // By db::nocaseKey of the table: a trigger's row in sqlite_master keeps its table's name as
    // its statement spells it, in any case.
    QHash<QString, QStringList> m_after;
    QHash<QString, QVariant> m_sequence;
};

// One table's script into w; a failure of the database is the backup's failure (BackupError).
qint64 dumpTable(db::Database &db, const DumpSchema &schema, const QString &table, DumpWriter &w, RealWriter &reals);

} // namespace shell
