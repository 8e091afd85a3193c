// Every import that writes text a file gives over what is stored reads a Windows-874 file's "?"
// the same way: where the stored text holds a letter the code page lacks (José, a Lao or Khmer
// name) and the cell is that text with "?" for it, the letters stay and the summary lists the
// cell in the same words; a "?" that is the file's own is written.

#include "ExchangeCohort.h"
#include "core/Cp874.h"
#include "curriculum/ONetImport.h"
#include "exchange/ColumnMapping.h"
#include "exchange/classio/ParticularsImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using exchangetest::CohortDb;

namespace cp874imports {

// The file's lines as a program writes them: UTF-8 with a byte-order mark, or Windows-874 with
// "?" for every letter the code page cannot hold.
formats::StringGrid loadFile(const QString &path, const QList<QStringList> &lines, bool windows874,
                             const QStringList &targets)
{
    QByteArray bytes = windows874 ? QByteArray() : QByteArray("\xEF\xBB\xBF");
    for (const QStringList &l : lines) {
        const QString line = l.join(QLatin1Char(','));
        bytes += (windows874 ? core::encodeCp874(line) : line.toUtf8()) + "\r\n";
    }
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    formats::StringGrid g;
    exchange::loadImportFile(g, path);
    for (int c = 0; c < targets.size(); ++c)
        g.setCell(c + 1, 0, targets[c]); // as chosen in the mapping dialog
    return g;
}

QString labelOf(CohortDb &t, const char *column)
{
    for (const exchange::ParticularField &f : exchange::particularFields(t.db, t.c))
        if (f.column.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            return f.label;
    return {};
}

struct Import {
    const char *name;
    const char *table;                              // the table the import writes the names into
    QString key;                                    // the first column's content: how rows find students
    std::function<QStringList(CohortDb &)> targets; // of the key, first name and last name columns
    std::function<QString(CohortDb &, const formats::StringGrid &)> run; // the summary
};

} // namespace cp874imports

TEST(Cp874Imports, QuestionMarksOfAWindows874FileKeepTheLettersInEveryImport)
{
    using namespace cp874imports;
    const QList<Import> imports{
        {"particulars", "Student", QStringLiteral("0123"),
         [](CohortDb &t) {
             return QStringList{labelOf(t, "LICENSE"), labelOf(t, "FNAME"), labelOf(t, "LNAME")};
         },
         [](CohortDb &t, const formats::StringGrid &g) {
             return exchange::importParticulars(
                        t.db, t.c, g,
                        [](const QList<classwin::StudyPlan> &) { return std::optional<classwin::StudyPlan>(); })
                 .summary();
         }},
        {"O-NET", "Edu_O_NET", QStringLiteral("310070000000"),
         [](CohortDb &) {
             return QStringList{curriculum::kIdentityLabel, QStringLiteral("ชื่อ"), QStringLiteral("ชื่อสกุล")};
         },
         [](CohortDb &t, const formats::StringGrid &g) {
             return curriculum::importONet(t.db, t.c, g, curriculum::ONetLayout::Mapped2554Second).summary();
         }},
    };
    for (const Import &import : imports) {
        SCOPED_TRACE(import.name);
        CohortDb t("3", "2566");
        QTemporaryDir dir;
        for (const char *n : {"1", "2"}) {
            t.student(QStringLiteral("0000") + QLatin1String(n), QStringLiteral("0123") + QLatin1String(n));
            t.exec(QStringLiteral("UPDATE %1 SET IDCODE = ? WHERE SCLINK = ?"), QStringLiteral("Student"),
                   {QStringLiteral("310070000000") + QLatin1String(n), QStringLiteral("0000") + QLatin1String(n)});
        }
        const QStringList targets = import.targets(t);
        const QStringList heading{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        const auto lines = [&](const QString &secondName) {
            return QList<QStringList>{heading,
                                      {import.key + u'1', QStringLiteral("José"), QStringLiteral("ສົມໃຈ")},
                                      {import.key + u'2', secondName, QStringLiteral("ใจดี")}};
        };
        // The names as the school keeps them, from a UTF-8 file.
        import.run(t, loadFile(dir.filePath(QStringLiteral("u.csv")), lines(QStringLiteral("สมชาย")), false, targets));
        const QString before = t.dump(QLatin1String(import.table));
        ASSERT_EQ(t.value(QLatin1String(import.table), QStringLiteral("FNAME || '/' || LNAME"),
                          QStringLiteral("FNAME LIKE 'Jos%'")),
                  QStringLiteral("José/ສົມໃຈ"));

        // The same names saved as Windows-874 ("Jos?", "?????"), and a "?" of the file's own where
        // the stored name has no letter the code page lacks.
        const QString summary = import.run(
            t, loadFile(dir.filePath(QStringLiteral("w.csv")), lines(QStringLiteral("สมชาย?")), true, targets));
        EXPECT_EQ(t.dump(QLatin1String(import.table)),
                  QString(before).replace(QStringLiteral("|สมชาย|"), QStringLiteral("|สมชาย?|")));
        EXPECT_TRUE(summary.split(u'\n').contains(
            QStringLiteral("ค่าในแฟ้มที่มี \"?\" แทนอักขระที่แฟ้มภาษาไทย (Windows-874) เก็บไม่ได้ 2 ช่อง (คงค่าเดิมไว้): "
                           "แถว 2 %1, แถว 2 %2")
                .arg(targets[1], targets[2])))
            << qPrintable(summary);
    }
}
