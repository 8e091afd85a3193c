/*
 * Copies SQLite result rows into one flat array of cells and one byte buffer, and builds Qt values
 * from them on request. append() adds a row's cells in column order and keep() stores the bytes of
 * texts and blobs, so a cell is found by row * width + column. value() turns a cell into a
 * QVariant, with short texts going through a cache of made strings, while sameValue() compares the
 * held cells without making any.
 */
#include "db/HeldRows.h"
#include "db/RawHandles.h"

#include "db/Database.h"

#include <sqlite3.h>

#include <QHashFunctions>

#include <bit>
#include <cstring>

namespace db {

void HeldRows::append(const Statement &st)
{
    sqlite3_stmt *h = RawHandles::of(st);
    for (int c = 0; c < m_width; ++c) {
        Cell cell;
        cell.integer = 0;
        // The type is asked before the value is read, since SQLite leaves it undefined once a
        // column read has converted the value.
        switch (sqlite3_column_type(h, c)) {
        case SQLITE_INTEGER:
            cell.type = Integer;
            cell.integer = sqlite3_column_int64(h, c);
            break;
        case SQLITE_FLOAT:
            cell.type = Real;
            cell.real = sqlite3_column_double(h, c);
            break;
        case SQLITE_TEXT: {
            cell.type = Text;
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(h, c)); // before its size
            keep(cell, text, sqlite3_column_bytes(h, c));
            break;
        }
        case SQLITE_BLOB: {
            cell.type = Blob;
            const auto *blob = static_cast<const char *>(sqlite3_column_blob(h, c));
            keep(cell, blob, sqlite3_column_bytes(h, c));
            break;
        }
        // NULL keeps the cell's default type, and the cell is still stored so that each row fills
        // exactly m_width places.
        default: break;
        }
        m_cells.push_back(cell);
    }
}

void HeldRows::keep(Cell &cell, const char *bytes, int size)
{
    cell.size = size;
    // An offset stays right when m_bytes grows and moves its storage, where a pointer would
    // dangle.
    cell.offset = qsizetype(m_bytes.size());
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

QVariant HeldRows::value(int row, int column) const
{
    // With width 3 and 6 cells held, row 1 starts at cell 3 and is read, while row 2 would start
    // at 6 and gives null.
    if (row < 0 || column < 0 || column >= m_width || size_t(row) * size_t(m_width) >= m_cells.size())
        return {};
    const Cell &cell = m_cells[size_t(row) * size_t(m_width) + size_t(column)];
    switch (cell.type) {
    case Integer: return QVariant(qlonglong(cell.integer));
    case Real: return QVariant(cell.real);
    case Text:
        return QVariant(text(cell));
    case Blob: // SQLite gives no bytes at all for an empty blob: a null QByteArray, as Statement::value
        return QVariant(cell.size ? QByteArray(m_bytes.data() + cell.offset, cell.size) : QByteArray());
    case Null: break;
    }
    return {};
}

bool HeldRows::sameValue(int row, int otherRow, int column) const
{
    const size_t cells = m_cells.size();
    if (row < 0 || otherRow < 0 || column < 0 || column >= m_width || size_t(row) * size_t(m_width) >= cells ||
        size_t(otherRow) * size_t(m_width) >= cells)
        return false;
    const Cell &a = m_cells[size_t(row) * size_t(m_width) + size_t(column)];
    const Cell &b = m_cells[size_t(otherRow) * size_t(m_width) + size_t(column)];
    if (a.type != b.type)
        return false;
    switch (a.type) {
    case Integer:
        return a.integer == b.integer;
    case Real:
        return std::bit_cast<quint64>(a.real) == std::bit_cast<quint64>(b.real); // -0 and 0 apart, as their texts
    case Text:
    case Blob:
        return a.size == b.size &&
            (a.size == 0 || std::memcmp(m_bytes.data() + a.offset, m_bytes.data() + b.offset, size_t(a.size)) == 0);
    // Types are equal by now, so two NULLs count as the same value, unlike in SQL.
    case Null:
        break;
    }
    return true;
}

QString HeldRows::text(const Cell &cell) const
{
    const char *bytes = cell.size ? m_bytes.data() + cell.offset : ""; // an empty text is not a null one
    if (cell.size == 0 || cell.size > kMadeLongest)
        return QString::fromUtf8(bytes, cell.size);
    // The slots are made at the first short text, so rows without one cost no cache.
    if (m_made.empty())
        m_made.resize(kMadeSlots);
    MadeText &made = m_made[qHashBits(bytes, size_t(cell.size)) % kMadeSlots];
    // Different texts can share a slot, so the hash alone proves nothing: the bytes are compared,
    // and a mismatch replaces the slot's entry.
    if (made.bytes.size() != cell.size || std::memcmp(made.bytes.constData(), bytes, size_t(cell.size)) != 0) {
        made.bytes = QByteArray(bytes, cell.size);
        made.text = QString::fromUtf8(bytes, cell.size);
    }
    return made.text;
}

void HeldRows::clear()
{
    // Cached texts may outlive the rows because their entries own copies of the bytes.
    m_cells.clear();
    m_bytes.clear(); // the room stays for the next rows
}

} // namespace db
