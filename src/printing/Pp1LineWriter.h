#pragma once
// The writing of the PP1 line tables (`FrxGP` and `FrxGPT` of the front page, `FrxGPExp` of the
// back page) and the reading of the cohort rows their lines are made of. Used by the build in
// Pp1WorkTables.cpp only; the line columns are described in Pp1WorkTables.h.

#include "db/Database.h"
#include "report/DataSource.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace printing::lines {

// Source columns a subject, activity or learning-area line carries under the same names.
const QStringList &copiedColumns();

extern const QStringList LineColumns;

enum LineCol { cSCLINK, cCol00, cCol10, cCol18, cCol19, cCol20, cCol30, cCol40, cCol50, cEdu02, cEdu03, cEdu04, cCount };

// One value of a line: nothing (NULL), a text (kept in UTF-8 as it is stored) or a number.
class Cell {
public:
    Cell() = default;
    explicit Cell(const QByteArray &utf8) : m_kind(Text), m_text(utf8) {}
    explicit Cell(const QString &text) : m_kind(Text), m_text(text.toUtf8()) {}
    explicit Cell(double number) : m_kind(Number), m_number(number) {}
    void bind(db::Statement &st, int position) const
    {
        switch (m_kind) {
        case Null:
            st.bindNull(position);
            break;
        case Text: // the line outlives the insert that reads the text
            st.bindUtf8View(position, m_text);
            break;
        case Number:
            st.bindReal(position, m_number);
            break;
        }
    }

private:
    enum Kind { Null, Text, Number } m_kind = Null;
    QByteArray m_text;
    double m_number = 0;
};

// A line's own values by line column; those not set stay empty (NULL).
using Line = std::array<Cell, cCount>;

// The formatted texts of numbers of one format, each value formatted once (a class has few
// different hours or credits).
class NumberTexts {
public:
    explicit NumberTexts(QString (*format)(double)) : m_format(format) {}
    const QByteArray &operator()(double v);

private:
    QString (*m_format)(double);
    std::unordered_map<quint64, QByteArray> m_texts;
};

// A value of a sort column, ordered as SQLite orders values: NULL first, then numbers by value,
// then texts and then blobs by their bytes.
class SortValue {
public:
    SortValue() = default;
    SortValue(const db::Statement &st, int column);
    // Negative, zero or positive as this value sorts before, with or after `o`.
    int compare(const SortValue &o) const;

private:
    enum Kind { Null, Integer, Real, Text, Blob } m_kind = Null;
    int rank() const { return m_kind == Null ? 0 : m_kind == Text ? 2 : m_kind == Blob ? 3 : 1; }
    qint64 m_integer = 0;
    double m_real = 0;
    QByteArray m_bytes;
};

// A row of a cohort table as the build uses it; the line made of it copies the rest of the
// row's columns from the table itself (by `rowid`).
struct SourceRow {
    qint64 rowid = 0;
    SortValue eduSort; // the rows of a student go by EduSort, then by rowid
    QString status, edcode, dest; // read of subject rows
    // A subject's grade as the grade reader reads it ("๒.๕" and "2.50" give "2.5"), one it
    // refuses as stored, trimmed; a learning area's average as stored. `gp` is its number and
    // `gpOk` whether it is one (not a letter).
    QString gpText;
    double unit = 0, gp = 0, syt = 0, syt1 = 0, syt2 = 0; // SYT1 and SYT2 read of learning-area rows
    bool gpOk = false;
};

// What a line takes from its source row besides the copied columns.
enum class RowKind {
    Subject,     // Col19 DESCODE; GPP and GPS copied
    LearningArea // Col00 DEST, Col19 DESCODE, Col30 OBCODE; GPP and GPS left empty
};

// Writes lines into one work table, a batch of lines with each insert. A line of a source row
// copies the row's columns that the work table has under the same names straight from the cohort
// table. Lines keep the order they were written in: the first line is numbered by the table
// itself, each later one gets the number after the one before.
class LineWriter {
public:
    LineWriter(db::Database &db, const QString &table);
    LineWriter(const LineWriter &) = delete;
    LineWriter &operator=(const LineWriter &) = delete;

    // The lines of a student (by SCLINK): their count (counted as they are written) and the
    // rowids they were given (as they are inserted).
    report::KeySpan &linesOf(const QString &sclink) { return m_students[sclink]; }
    QHash<QString, report::KeySpan> spans() const;

    // A line of its own (a heading, an empty line, an average) of the student whose lines are `student`.
    void write(const Line &line, report::KeySpan &student) { add(line, nullptr, 0, student); }

    // A line of a row of `source`.
    void write(const Line &line, const QString &source, RowKind kind, qint64 rowid, report::KeySpan &student)
    {
        add(line, &statementFor(source, kind), rowid, student);
    }

    // Writes the lines still waiting.
    void flush();

private:
    static constexpr int Batch = 32;

    struct Insert {
        std::unique_ptr<db::Statement> st;
        int usedRows = 0; // the rows of the batch whose values are set
    };
    struct Waiting {
        Line line;
        bool sourced;  // a line of a source row, or one of its own
        qint64 rowid; // of the source row
        report::KeySpan *student;
    };

    // Inserts the waiting lines [from, to): a batch whose other rows are left unused (all
    // their values empty: those a batch before used are emptied).
    void run(Insert &ins, int from, int to);
    void add(const Line &line, Insert *source, qint64 rowid, report::KeySpan &student);
    // The insert of a batch of lines, each of its own or of a row of `source` (none: lines of
    // their own only). Every line gives a mark that it is used, its row number (none: the table
    // numbers it), its source row (or none) and its line values; a row's line takes the columns
    // of `kind` from the row instead. Rows of the batch left unused are left out.
    Insert &statementFor(const QString &source, RowKind kind);

    db::Database &m_db;
    QString m_table;
    QStringList m_copy;
    qint64 m_next = 0; // the row number of the next line (0: the table's own for the first line)
    std::vector<Waiting> m_waiting;
    Insert *m_batchInsert = nullptr; // the insert of the waiting lines of a source row, if any
    std::map<std::pair<QString, RowKind>, Insert> m_inserts;
    std::unordered_map<QString, report::KeySpan> m_students; // references stay valid as students are added
};

// A staged student: his place in the staging order (the work table's rowid) and what the build
// reads of his row.
struct StagedStudent {
    qint64 position = 0;
    QString sclink;
    QByteArray sclinkText; // as it is written on his lines
    QString year[6];
    bool notPrinted[6] = {};
    bool noAverage[6] = {};
};

// The rows of one student in one cohort table (all kinds when status is empty), by EduSort.
// Each table is read once, in one pass over the staged students in staging order (the order
// the build walks them), so that only the current student's rows are held.
class SourceReader {
public:
    explicit SourceReader(db::Database &db);
    ~SourceReader();
    SourceReader(const SourceReader &) = delete;
    SourceReader &operator=(const SourceReader &) = delete;
    QList<SourceRow> rows(const QString &table, RowKind kind, const StagedStudent &student, const QString &status);

private:
    class TableStream;

    db::Database &m_db;
    std::map<std::pair<QString, RowKind>, std::unique_ptr<TableStream>> m_tables;
};

} // namespace printing::lines
