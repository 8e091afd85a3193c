#pragma once
// The one door of every stored value: the dataset's field write (Field::setValue, which every
// grid and bound control goes through) and BatchInsert (the rows of the imports and movers) ask
// which kind of value a column holds and read the value through that kind's reader
// (core/ValueKind.h). The kinds are the school's (school/Catalogue), which installs its
// resolver here: db knows no table of its own.

#include "db/Database.h"

#include "core/ValueKind.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace db {

// Thrown when a column's reader refuses a value; the message names the field and the value and
// says why in Thai. Nothing was written.
class RefusedValue : public Error {
public:
    explicit RefusedValue(const QString &message) : Error(message) {}
};

// The kind of a table's column; nothing for a column that reads every value as it is given.
using ColumnKindResolver = std::function<std::optional<core::ValueKind>(const QString &table, const QString &column)>;

// Installs the resolver of the whole program (replacing any before it).
void setColumnKindResolver(ColumnKindResolver resolver);
// The installed resolver's answer; nothing when none is installed.
std::optional<core::ValueKind> columnKindOf(const QString &table, const QString &column);

// `value` as a column of `kind` stores it: a text as the kind's reader gives it (Thai digits as
// Arabic, trimmed; a blank text as ""), a number, check value or other value as it is once its
// text is read. Throws RefusedValue, "<field> "<value>" ไม่ถูกต้อง: <why>", when the reader
// refuses it. NULL and values of a kind that reads nothing pass unchanged.
QVariant readColumnValue(std::optional<core::ValueKind> kind, const QString &field, const QVariant &value);

// The same reading without throwing, for paths that read many values and go on past a refused
// one (the imports' staging): the value as stored, or the refusal's message (value left null).
struct ColumnValue {
    QVariant value;
    QString refusal; // empty when read
};
ColumnValue readColumn(std::optional<core::ValueKind> kind, const QString &field, const QVariant &value);

} // namespace db
