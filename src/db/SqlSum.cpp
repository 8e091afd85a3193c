/*
 * Adds up values one at a time with the results of SQLite's sum(). The total stays an exact 64-bit
 * integer until a real value or an overflow makes it approximate; after that m_sum carries it,
 * with m_error beside it on the compensated path. The plain path feeds m_sum from the first
 * integer on, the compensated path fills it only at that switch. bindTo and cell therefore check
 * the flags before they take a total.
 */
#include "db/SqlSum.h"
#include "db/Database.h"
#include "db/RawHandles.h"

#include <sqlite3.h>

#include <cmath>

namespace db {

namespace {

// SQLite 3.43 and later sum non-integers compensated; earlier ones add them up plainly.
bool compensated()
{
    static const bool kahan = sqlite3_libversion_number() >= 3043000;
    return kahan;
}

// Integers beyond 2^52 are added in two parts, as SQLite does.
constexpr qint64 kExact = 4503599627370496LL;

} // namespace

void SqlSum::addCompensated(double value)
{
    // The volatile keeps the compiler from reordering the compensation away, as in SQLite.
    const volatile double s = m_sum;
    const volatile double t = s + value;
    // The larger operand comes first so that the smaller one's lost digits are recovered: with s =
    // 1e16 and value = 1, t stays 1e16 and (s - t) + value puts the 1 into m_error.
    if (std::fabs(s) > std::fabs(value))
        m_error += (s - t) + value;
    else
        m_error += (value - t) + s;
    m_sum = t;
}

void SqlSum::startCompensated()
{
    // The integer sum so far as the floating sum's start (in two parts beyond 2^52).
    m_approx = true;
    if (m_integer <= -kExact || m_integer >= kExact) {
        // 2^52 + 5 splits into 2^52 and 5; the large part is a multiple of 16384, which a double
        // holds exactly up to the 64-bit limits.
        const qint64 small = m_integer % 16384;
        m_sum = double(m_integer - small);
        m_error = double(small);
    } else {
        m_sum = double(m_integer);
        m_error = 0;
    }
}

void SqlSum::addInteger(qint64 value)
{
    ++m_count;
    if (!compensated()) {
        m_sum += double(value);
        if (!m_approx && !m_overflow && __builtin_add_overflow(m_integer, value, &m_integer))
            m_approx = m_overflow = true;
        return;
    }
    const auto stepInteger = [this](qint64 v) {
        if (v <= -kExact || v >= kExact) {
            const qint64 small = v % 16384;
            addCompensated(double(v - small));
            addCompensated(double(small));
        } else {
            addCompensated(double(v));
        }
    };
    if (m_approx) {
        stepInteger(value);
        return;
    }
    qint64 sum = 0;
    if (!__builtin_add_overflow(m_integer, value, &sum)) {
        m_integer = sum;
        return;
    }
    // m_integer still holds the total before this value, because the failed addition went to a
    // local; it seeds the floating sum and the value is then added once.
    m_overflow = true;
    startCompensated();
    stepInteger(value);
}

void SqlSum::addReal(double value)
{
    ++m_count;
    if (!compensated()) {
        m_sum += value;
        m_approx = true;
        return;
    }
    // A real that meets an already approximate sum clears an earlier overflow: the result is then
    // a floating sum, not an error.
    if (!m_approx)
        startCompensated();
    else
        m_overflow = false;
    addCompensated(value);
}

void SqlSum::addColumn(const Statement &statement, int column)
{
    sqlite3_value *value = sqlite3_column_value(RawHandles::of(statement), column);
    switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        addInteger(sqlite3_value_int64(value));
        return;
    default:
        addReal(sqlite3_value_double(value));
    }
}

void SqlSum::add(const SqlSum &sum)
{
    m_overflow = m_overflow || sum.overflowed(); // sum() had failed already
    if (sum.isNull())
        return;
    if (sum.isInteger())
        addInteger(sum.integer());
    else
        addReal(sum.real());
}

double SqlSum::real() const
{
    if (!m_approx)
        return double(m_integer);
    // A sum that reached infinity leaves an infinite or NaN error term, and adding that could turn
    // the infinity into NaN.
    if (compensated() && std::isfinite(m_error))
        return m_sum + m_error;
    return m_sum;
}

void SqlSum::bindTo(Statement &statement, int position) const
{
    if (m_overflow)
        throw Error(QStringLiteral("integer overflow"), SQLITE_ERROR);
    if (isNull())
        statement.bindNull(position);
    else if (isInteger())
        statement.bindInteger(position, m_integer);
    else
        statement.bindReal(position, real());
}

Statement::Cell SqlSum::cell() const
{
    Statement::Cell c;
    if (m_overflow || isNull())
        return c;
    if (isInteger()) {
        c.kind = Statement::Kind::Integer;
        c.integer = m_integer;
    } else {
        c.kind = Statement::Kind::Real;
        c.real = real();
    }
    return c;
}

} // namespace db
