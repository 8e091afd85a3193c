#pragma once
// How a dataset reads stored values (internal to the db library): nulls, numbers, the text of a
// field type, dates, and the comparison used for sorting.

#include "db/Dataset.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace db::detail {

bool isNullValue(const QVariant &v);
bool isNumber(const QVariant &v);
bool sameValue(const QVariant &a, const QVariant &b);
bool isTrueText(const QString &text);
// Text of a stored value as the field type reads it.
QString textOf(FieldType type, const QVariant &v);
double doubleOf(const QVariant &v, bool *ok = nullptr);
QDate dateOf(const QVariant &v);
int compareValues(const QVariant &a, const QVariant &b, bool textNumber);

} // namespace db::detail
