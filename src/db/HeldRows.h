#pragma once
// Rows of a query held compactly: numbers as numbers, texts and blobs as the bytes SQLite gave,
// all in one buffer. A value becomes a QVariant only when it is asked for, so that a reader who
// holds thousands of rows of a dozen columns but looks at a few of them pays for those few.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <vector>

namespace db {

class Statement;

class HeldRows {
public:
    explicit HeldRows(int width = 0) : m_width(width) {}
    int width() const { return m_width; }
    int rowCount() const { return m_width ? int(m_cells.size() / size_t(m_width)) : 0; }
    // Appends the statement's current row: its first width() columns.
    void append(const Statement &st);
    // A value as Statement::value gives it (qlonglong, double, QString, QByteArray or null);
    // null outside the rows and columns held.
    QVariant value(int row, int column) const;
    // Whether two held rows have the same value in `column` (the same type and bytes); false
    // outside the rows held.
    bool sameValue(int row, int otherRow, int column) const;
    void clear();

private:
    enum Type : unsigned char { Null, Integer, Real, Text, Blob };
    // Texts made lately, by their bytes: a report's rows repeat a few texts (the subjects' names,
    // hours, grades) from key to key, and each is made once and shared while it stays here.
    struct MadeText {
        QByteArray bytes;
        QString text;
    };
    static constexpr int kMadeSlots = 512, kMadeLongest = 256;
    struct Cell {
        Type type = Null;
        qsizetype size = 0; // bytes of a text or blob
        union {
            qint64 integer;
            double real;
            qsizetype offset; // of a text or blob in m_bytes
        };
    };
    void keep(Cell &cell, const char *bytes, int size);
    QString text(const Cell &cell) const;

    int m_width;
    std::vector<Cell> m_cells; // row after row
    std::vector<char> m_bytes; // a vector: QByteArray::append goes through its general insert
    mutable std::vector<MadeText> m_made; // kMadeSlots, by the hash of the bytes; kept past clear()
};

} // namespace db
