#pragma once
// The built-in list of the 534 Thai name titles and their codes in the outside registration
// system (resource NameTitles.txt: one "code<TAB>title" per line, in list order).

#include "db/Database.h"
#include <QList>
#include <QString>

namespace school {

struct NameTitle {
    QString code;   // "001" … "980", "eee", "nnn", "zzz"
    QString title;  // "เด็กชาย", ...
};

// The built-in list in order.
const QList<NameTitle> &nameTitles();

// Fills the name-title table when it holds fewer rows than the list: every row is deleted and the
// whole list written (Number "1" … "534", surcode, surname) in one transaction. A table holding
// the list or more is left alone.
void seedNameTitles(db::Database &db, const QString &table);

} // namespace school
