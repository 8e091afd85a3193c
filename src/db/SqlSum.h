#pragma once
// SQL's sum() as the linked SQLite takes it, for code that sums in C++ what an SQL statement
// summed before and must store the same value to the last bit.

#include "db/Database.h"

#include <QtGlobal>

namespace db {

// NULL over no value; an integer while every value is one (an overflow is an error, as sum()
// reports it); otherwise a floating sum of the values in the order they came (SQLite 3.43 and
// later sum it compensated, Kahan-Babuska-Neumaier, and so does this then).
class SqlSum {
public:
    void addInteger(qint64 value);
    void addReal(double value);
    // A column of the statement's current row, as sum() takes it: NULL is skipped, a text that
    // reads as a number is that number, any other text a non-integer of its numeric prefix.
    void addColumn(const Statement &statement, int column);
    // The result of another sum (nothing when it is NULL).
    void add(const SqlSum &sum);

    bool isNull() const { return m_count == 0; }
    bool isInteger() const { return !m_approx; }
    // sum() fails here with "integer overflow".
    bool overflowed() const { return m_overflow; }
    qint64 integer() const { return m_integer; }
    double real() const;
    // Binds the result (NULL, an integer or a real) at a position of a statement; db::Error
    // "integer overflow" when sum() would fail.
    void bindTo(Statement &statement, int position) const;
    // The result as bindTo binds it (NULL, an integer or a real); an overflowed sum, which
    // bindTo refuses, gives NULL.
    Statement::Cell cell() const;

private:
    void startCompensated();
    void addCompensated(double value);
    double m_sum = 0;
    double m_error = 0; // the compensation term (SQLite 3.43 and later)
    qint64 m_integer = 0;
    qint64 m_count = 0;
    bool m_approx = false;
    bool m_overflow = false;
};

} // namespace db
