#pragma once
// A cohort filled the way a school's database holds it: every column of every student row set
// (the catalogue's full column list, each value as long as a registrar's entry of that kind),
// a photo per student, the English particulars and the national-test row. The tables are made
// by the program's own table routines; benchmarks open windows and run jobs over it.

#include "db/Database.h"
#include "db/Dataset.h"
#include "school/Catalogue.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringList>

namespace bench {

// A passport photo of about 20 kB as JPEG: a face-coloured oval on a shaded ground, with grain so
// that it compresses like a real picture.
inline QByteArray studentPhoto(int seed)
{
    QImage img(240, 300, QImage::Format_RGB32);
    QRandomGenerator rng(quint32(seed) * 2654435761u);
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int grain = int(rng.bounded(24));
            line[x] = qRgb(70 + y / 6 + grain, 110 + grain, 170 + x / 8 + grain / 2);
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 190, 160 + seed % 30));
    p.drawEllipse(QRect(60, 50, 120, 150));
    p.setBrush(QColor(30, 30, 40));
    p.drawRect(QRect(30, 220, 180, 80));
    p.end();
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 85);
    return out;
}

// A value for a column of a declared type that is not one of the named ones: texts fill about
// two thirds of their width, numbers and flags vary from row to row.
inline QVariant columnFiller(const school::ColumnDef &column, int row)
{
    static const QString words = QStringLiteral("บ้านเลขที่ หมู่ ตำบลในเมือง อำเภอเมือง จังหวัดขอนแก่น รับราชการ ค้าขาย เกษตรกรรม");
    const db::FieldType type = db::fieldTypeFromDeclaration(column.declaration);
    switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
        return (row * 7 + column.name.size()) % 100 + 0.5 * (row % 2);
    case db::FieldType::Boolean:
        return row % 3 == 0;
    case db::FieldType::Blob:
    case db::FieldType::Date:
        return {};
    case db::FieldType::Memo:
        return words.repeated(3);
    case db::FieldType::Text:
        break;
    }
    const int open = column.declaration.indexOf(QLatin1Char('('));
    const int width = open >= 0 ? column.declaration.mid(open + 1).section(QLatin1Char(')'), 0, 0).toInt() : 20;
    const QString text = QString::number(row) + QLatin1Char(' ') + words;
    return text.left(std::max(1, width * 2 / 3));
}

// Fills the cohort's tables (made here when missing) with `students` students of one level:
// status mostly "นักเรียน", twelve rooms, Thai names, birth dates, parents, addresses, grade
// years and every other column of the row; one photo each in the level's photo column, one row
// of English particulars (level B's window shows them) and one national-test row. One
// transaction.
inline void fillCohort(db::Database &db, const school::Level &level, int cohortYear, int students)
{
    school::ensureCohortTables(db, level, cohortYear);
    const char *const months[] = {"มกราคม", "กุมภาพันธ์", "มีนาคม", "เมษายน", "พฤษภาคม", "มิถุนายน",
                                  "กรกฎาคม", "สิงหาคม", "กันยายน", "ตุลาคม", "พฤศจิกายน", "ธันวาคม"};
    const char *const first[] = {"สมชาย", "มาลี", "วิชัย", "สุดา", "ประเสริฐ", "กนกวรรณ", "ธนากร", "พิมพ์ชนก"};
    const char *const last[] = {"ใจดี", "รักเรียน", "ศรีสุข", "ทองคำ", "บุญมา", "แก้วประเสริฐ"};
    const QString year = QString::number(cohortYear);

    // Every column of the student row, the named ones with what a registrar types.
    const QList<school::ColumnDef> columns = school::tableSpec(school::TableKind::Student).columns;
    auto named = [&](int i) {
        const bool boy = i % 2;
        QHash<QString, QVariant> v;
        v[QStringLiteral("SCLINK")] = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        v[QStringLiteral("PLLINK")] = QStringLiteral("0001");
        v[QStringLiteral("DEST")] = QStringLiteral("สามัญ");
        v[QStringLiteral("SCYEAR")] = year;
        v[QStringLiteral("Sex")] = boy ? QStringLiteral("ชาย") : QStringLiteral("หญิง");
        v[QStringLiteral("SNAME")] = boy ? QStringLiteral("ด.ช.") : QStringLiteral("ด.ญ.");
        v[QStringLiteral("FNAME")] = QString::fromUtf8(first[i % 8]) + QString::number(i);
        v[QStringLiteral("LNAME")] = QString::fromUtf8(last[i % 6]);
        v[QStringLiteral("Status")] = i % 50 == 0 ? QStringLiteral("ออกก่อน") : QStringLiteral("นักเรียน");
        v[QStringLiteral("BDate")] = QString::number(1 + i % 28);
        v[QStringLiteral("BMONTH")] = QString::fromUtf8(months[i % 12]);
        v[QStringLiteral("BYEAR")] = QString::number(cohortYear - 12);
        v[QStringLiteral("IDCODE")] = QStringLiteral("1%1").arg(i, 12, 10, QLatin1Char('0'));
        v[QStringLiteral("LICENSE")] = QString::number(60000 + i);
        v[QStringLiteral("Nation")] = QStringLiteral("ไทย");
        v[QStringLiteral("Religion")] = QStringLiteral("พุทธ");
        v[QStringLiteral("FSNAME")] = QStringLiteral("นาย");
        v[QStringLiteral("FFNAME")] = QStringLiteral("บิดา%1").arg(i);
        v[QStringLiteral("FLNAME")] = QString::fromUtf8(last[i % 6]);
        v[QStringLiteral("MSNAME")] = QStringLiteral("นาง");
        v[QStringLiteral("MFNAME")] = QStringLiteral("มารดา%1").arg(i);
        v[QStringLiteral("MLNAME")] = QString::fromUtf8(last[i % 6]);
        v[QStringLiteral("Finish")] = QStringLiteral("15 มีนาคม พ.ศ. %1").arg(cohortYear + level.gradeCount());
        v[QStringLiteral("OutDate")] = QString();
        v[QStringLiteral("STMEMO")] = QString();
        for (int g = 1; g <= level.gradeCount(); ++g) {
            const QString n = QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0'));
            v[QStringLiteral("Room") + n] = QString::number(1 + i % 12);
            v[QStringLiteral("No_") + n] = 1 + i / 12;
            v[QStringLiteral("Year") + n] = QString::number(cohortYear + g - 1);
        }
        return v;
    };

    QStringList names, marks;
    for (const school::ColumnDef &c : columns) {
        names << db::quoteIdent(c.name);
        marks << QStringLiteral("?");
    }
    db::Transaction tx(db);
    db::Statement student = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(db::quoteIdent(level.tableName(cohortYear, QStringLiteral("Student"))),
                                                names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    db::Statement english = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(db::quoteIdent(level.tableName(cohortYear, QStringLiteral("StudentEng"))),
                                                names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    db::Statement photo = db.prepare(QStringLiteral("INSERT INTO %1 (SCLINK, %2) VALUES (?, ?)")
                                         .arg(db::quoteIdent(level.tableName(cohortYear, QStringLiteral("Student_SubPicture"))),
                                              level.photoColumn()));
    db::Statement onet = db.prepare(QStringLiteral("INSERT INTO %1 (SCLINK, IDCODE, LICENSE, SNAME, FNAME, LNAME, EDCODE1, DEST1,"
                                                   " SYT1, SYE1) VALUES (?,?,?,?,?,?,?,?,?,?)")
                                        .arg(db::quoteIdent(level.tableName(cohortYear, QStringLiteral("Edu_O_NET")))));
    // A handful of distinct photos: real ones differ, but their size is what the database feels.
    QList<QByteArray> photos;
    for (int k = 0; k < 8; ++k)
        photos << studentPhoto(k);
    for (int i = 1; i <= students; ++i) {
        const QHash<QString, QVariant> v = named(i);
        QVariantList row;
        row.reserve(columns.size());
        for (const school::ColumnDef &c : columns) {
            const auto it = v.constFind(c.name);
            row << (it != v.cend() ? *it : columnFiller(c, i));
        }
        student.reset();
        student.bindAll(row);
        student.exec();
        // The English row: the same particulars, names spelt out in Latin letters.
        for (int k = 0; k < columns.size(); ++k) {
            if (columns[k].name == QLatin1String("FNAME"))
                row[k] = QStringLiteral("Student%1").arg(i);
            else if (columns[k].name == QLatin1String("LNAME"))
                row[k] = QStringLiteral("Family%1").arg(i % 6);
        }
        english.reset();
        english.bindAll(row);
        english.exec();
        photo.reset();
        photo.bindAll({v.value(QStringLiteral("SCLINK")), photos[i % photos.size()]});
        photo.exec();
        onet.reset();
        onet.bindAll({v.value(QStringLiteral("SCLINK")), v.value(QStringLiteral("IDCODE")), v.value(QStringLiteral("LICENSE")),
                      v.value(QStringLiteral("SNAME")), v.value(QStringLiteral("FNAME")), v.value(QStringLiteral("LNAME")),
                      QStringLiteral("O-01"), QStringLiteral("ภาษาไทย"), 40 + i % 60, QString::number(40 + i % 60)});
        onet.exec();
    }
    tx.commit();
}

} // namespace bench
