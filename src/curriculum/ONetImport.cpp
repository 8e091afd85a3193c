/*
 * Turns a grid read from a results file into updates of the cohort's O-NET and student rows.
 * onetColumns describes a layout by column numbers; in the mapped layouts, row 0 of the grid,
 * prepared by labelMappedLayout, decides instead which column feeds which field. importONet builds
 * a list of column and field pairs, finds each line's student by a key from identityKey, and
 * writes the accepted cells inside one transaction. Along the way it fills an ONetImportOutcome,
 * whose summary method builds the message for the user. Labelling and import meet through the
 * texts of onetFieldLabels, so both must use that same list.
 */
#include "curriculum/ONetImport.h"

#include "core/Cp874.h"
#include "core/Feedback.h"
#include "core/Trim.h"
#include "curriculum/ONet.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "db/StoredRows.h"
#include "school/Level.h"

#include <QHash>

namespace curriculum {

namespace {

// Level C's five-subject results file holds its scores as bare digits.
bool fiveSubjectScoresAreDigits(const Cohort &c)
{
    return school::PerLevel<bool>{false, false, true}.of(c.shellLevel());
}

// Widths of the O-NET row's text fields: a longer value is refused and the field kept.
int fieldWidth(const QString &field)
{
    // The limit is compared with the QString size, so a score may have seven characters, as in
    // "100.000". LNAME is among the fields that get the default of 50.
    if (field.startsWith(QLatin1String("SYE")))
        return 7;
    if (field == QLatin1String("FNAME"))
        return 80;
    if (field == QLatin1String("IDCODE"))
        return 40;
    return 50;
}

// Whether a cell gives the row's stored text with "?" for the letters a Windows-874 file could
// not carry (core::isCp874Substitute): the field then keeps its letters.
bool keepsStoredLetters(db::Database &db, const QString &onet, const QString &field, const QString &sclink,
                        const QString &text)
{
    // Without a "?" no letter can have been replaced, so the query is spared.
    if (!text.contains(u'?'))
        return false;
    // Column and table names cannot be bound as parameters, so they are put into the text; the
    // SCLINK is bound.
    const QString stored =
        db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ?").arg(field, onet), {sclink}).toString();
    return core::isCp874Substitute(stored, text);
}

// The key a stored student and a file line are matched by, the same on both sides in every
// layout: the identity number as core::nationalIdKey reads it (Thai digits, dashes and pasted
// blanks make no difference); a layout of bare digits keeps only its digits, so that a stored
// number with letters is found by them.
QString identityKey(const QString &id, bool digitsOnly)
{
    QString key = core::nationalIdKey(id);
    // A stored "A1234" and a file cell "1234" both become "1234". A number without digits becomes
    // an empty key, which importONet must not match.
    if (digitsOnly)
        key.removeIf([](QChar ch) { return ch < QLatin1Char('0') || ch > QLatin1Char('9'); });
    return key;
}

} // namespace

bool isMapped(ONetLayout layout) { return layout == ONetLayout::Mapped2554First || layout == ONetLayout::Mapped2554Second; }

ONetColumns onetColumns(ONetLayout layout, const Cohort &cohort)
{
    ONetColumns c;
    // These values hold unless a case below replaces them; FourSubjects, for example, starts its
    // data at row 11.
    c.identity = 3;
    c.name = 4;
    c.firstRow = 9;
    // Position k in the list is the column of slot k + 1. The target has eight places, so a list
    // must not be longer.
    const auto setColumns = [&c](std::initializer_list<int> cols) { std::copy(cols.begin(), cols.end(), c.slotColumns); };
    switch (layout) {
    case ONetLayout::Mapped2554First:
    case ONetLayout::Mapped2554Second:
        c.identity = 7;
        c.name = 9;
        c.firstRow = 2;
        if (layout == ONetLayout::Mapped2554First)
            setColumns({12, 13, 14, 17, 21, 23, 25, 27});
        else
            setColumns({12, 13, 14, 15, 16, 17, 18, 19});
        break;
    case ONetLayout::Years2555To2557:
        // Slots do not follow the file's column order: slot 2 is in column 8, slot 3 in column 12
        // and slot 4 in column 6.
        setColumns({5, 8, 12, 6, 7, 9, 10, 11});
        c.letgp20 = 21;
        break;
    case ONetLayout::FiveSubjects:
        setColumns({5, 8, 9, 6, 7, 0, 0, 0});
        c.letgp20 = 15;
        c.digitsOnly = fiveSubjectScoresAreDigits(cohort);
        c.setFirst = QStringLiteral("5");
        break;
    case ONetLayout::FourSubjects:
        // Slots 1, 3, 4 and 5 have columns, the same slots onetSet returns for "4"; for the zeros
        // importONet creates no field, so those scores are not written.
        setColumns({5, 0, 8, 6, 7, 0, 0, 0});
        c.letgp20 = 13;
        c.firstRow = 11;
        c.digitsOnly = true;
        c.percent70 = true;
        c.setFirst = QStringLiteral("4");
        break;
    }
    return c;
}

QList<ONetImportItem> onetImportItems(const Cohort &cohort)
{
    const QString y2554 = QStringLiteral("แบบปีการศึกษา 2554");
    // Level A takes no O-NET results file; levels B and C each have their years' layouts.
    const school::PerLevel<QList<ONetImportItem>> items{
        {},
        {
            {QStringLiteral("N25541"), QStringLiteral("แบบ 1"), y2554, ONetLayout::Mapped2554First},
            {QStringLiteral("N214"), QStringLiteral("แบบ 2"), y2554, ONetLayout::Mapped2554Second},
            {QStringLiteral("N25551"), QStringLiteral("แบบปีการศึกษา 2555"), {}, ONetLayout::Years2555To2557},
            {QStringLiteral("N25561"), QStringLiteral("แบบปีการศึกษา 2556"), {}, ONetLayout::Years2555To2557},
            {QStringLiteral("N25571"), QStringLiteral("แบบปีการศึกษา 2557"), {}, ONetLayout::Years2555To2557},
            {QStringLiteral("N255851"), QStringLiteral("แบบปีการศึกษา 2558,2559 (5 วิชา)"), {}, ONetLayout::FiveSubjects},
            {QStringLiteral("N256041"), QStringLiteral("แบบปีการศึกษา 2560 (4 วิชา)"), {}, ONetLayout::FourSubjects},
            {QStringLiteral("N256141"), QStringLiteral("แบบปีการศึกษา 2561 (4 วิชา)"), {}, ONetLayout::FourSubjects},
            {QStringLiteral("N256241"), QStringLiteral("แบบปีการศึกษา 2562 (4 วิชา)"), {}, ONetLayout::FourSubjects},
        },
        {
            {QStringLiteral("N25541"), QStringLiteral("แบบที่ 1"), y2554, ONetLayout::Mapped2554First},
            {QStringLiteral("N214"), QStringLiteral("แบบที่ 2"), y2554, ONetLayout::Mapped2554Second},
            {QStringLiteral("N25551"), QStringLiteral("แบบปีการศึกษา 2555"), {}, ONetLayout::Years2555To2557},
            {QStringLiteral("N25561"), QStringLiteral("แบบปีการศึกษา 2556"), {}, ONetLayout::Years2555To2557},
            {QStringLiteral("N25571"), QStringLiteral("แบบปีการศึกษา 2557"), {}, ONetLayout::Years2555To2557},
            {QStringLiteral("N25581"),
             QStringLiteral("แบบปีการศึกษา 2558,2559,2560,2561 (5 วิชา)"),
             {},
             ONetLayout::FiveSubjects},
            {QStringLiteral("N25621"), QStringLiteral("แบบปีการศึกษา 2562 (5 วิชา)"), {}, ONetLayout::FiveSubjects},
        },
    };
    return items.of(cohort.shellLevel());
}

QList<std::pair<QString, QString>> onetFieldLabels(const Cohort &cohort)
{
    QList<std::pair<QString, QString>> out{{QStringLiteral("IDCODE"), kIdentityLabel},
                                           {QStringLiteral("FNAME"), QStringLiteral("ชื่อ")},
                                           {QStringLiteral("LNAME"), QStringLiteral("ชื่อสกุล")}};
    const QList<ONetSlot> layoutSlots = onetSlots(cohort);
    // The slot codes serve as score labels, so they depend on the level: SYE3 is "93" at level B
    // and "03" at level C.
    for (int k = 1; k <= 8; ++k)
        out.append({QStringLiteral("SYE%1").arg(k), layoutSlots[k - 1].code});
    return out;
}

void labelFixedLayout(formats::StringGrid &grid, const Cohort &cohort, ONetLayout layout)
{
    const ONetColumns c = onetColumns(layout, cohort);
    const QList<ONetSlot> layoutSlots = onetSlots(cohort);
    const auto label = [&grid](int col, const QString &text) {
        // Column 0 means the layout does not read the value, as for slots 6 to 8 with five
        // subjects.
        if (col <= 0)
            return;
        // A label in column 21 needs at least 22 columns, so a narrower grid is widened first.
        if (grid.colCount() <= col)
            grid.setColCount(col + 1);
        if (grid.rowCount() < 2)
            grid.setRowCount(2);
        grid.setCell(col, 1, text);
        grid.setCell(col, 0, text);
    };
    // importONet takes the columns of a fixed layout by number, so these labels do not steer where
    // a score goes.
    label(c.identity, kIdentityLabel);
    label(c.name, QStringLiteral("ชื่อ"));
    for (int k = 0; k < 8; ++k)
        label(c.slotColumns[k], layoutSlots[k].code);
    label(c.letgp20, QStringLiteral("O-NET"));
}

void labelMappedLayout(formats::StringGrid &grid, const Cohort &cohort, ONetLayout layout)
{
    const ONetColumns c = onetColumns(layout, cohort);
    const QList<ONetSlot> layoutSlots = onetSlots(cohort);
    // Columns up to 11 are needed for the split name; the first 2554 layout reaches column 27, so
    // its grid gets at least 28 columns.
    int last = 11;
    for (int s : c.slotColumns)
        last = std::max(last, s);
    if (grid.colCount() <= last)
        grid.setColCount(last + 1);
    if (grid.rowCount() < 2)
        grid.setRowCount(2);
    grid.setCell(7, 1, kIdentityLabel);
    grid.setCell(10, 1, QStringLiteral("ชื่อ"));
    grid.setCell(11, 1, QStringLiteral("ชื่อสกุล"));
    for (int k = 0; k < 8; ++k)
        grid.setCell(c.slotColumns[k], 1, layoutSlots[k].code);
    // The full name "A B C" gives "A " and "B C": the blank stays with the first part. Without a
    // blank the whole text goes to column 11 and column 10 is emptied. The limit of 100 characters
    // applies to column 11 alone.
    for (int r = 2; r < grid.rowCount(); ++r) {
        const QString full = grid.cell(9, r);
        const qsizetype blank = full.indexOf(QLatin1Char(' '));
        grid.setCell(10, r, blank < 0 ? QString() : full.left(blank + 1));
        grid.setCell(11, r, (blank < 0 ? full : full.mid(blank + 1)).left(100));
    }
    // Headings are matched by trimmed text, but row 0 gets the label exactly, because importONet
    // compares row 0 with the field labels without trimming. Columns without a match keep whatever
    // row 0 held.
    const QList<std::pair<QString, QString>> labels = onetFieldLabels(cohort);
    for (int col = 0; col < grid.colCount(); ++col) {
        const QString heading = grid.cell(col, 1).trimmed();
        for (const auto &l : labels)
            if (!heading.isEmpty() && heading == l.second.trimmed())
                grid.setCell(col, 0, l.second);
    }
}

QString cropDigits(const QString &text)
{
    QString out;
    // The two ranges are the ASCII and the Thai digits; digits of other scripts are dropped.
    // "1-๒a" gives "1๒".
    for (QChar ch : text.trimmed())
        if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch.unicode() >= 0x0E50 && ch.unicode() <= 0x0E59))
            out += ch;
    return out;
}

QString ONetImportOutcome::summary() const
{
    QString s = QStringLiteral("นำเข้าผลการสอบ O-NET แล้ว %1 รายการ").arg(imported);
    if (noIdentityColumn)
        s += QStringLiteral("\nไม่พบคอลัมน์ \"%1\" จึงไม่ได้นำเข้าข้อมูล").arg(kIdentityLabel);
    if (emptyIdentity > 0)
        s += QStringLiteral("\nข้าม %1 แถว: ไม่มีเลขประจำตัวประชาชน").arg(emptyIdentity);
    if (!unknown.isEmpty()) {
        s += QStringLiteral("\nข้าม %1 แถว: ไม่พบนักเรียนที่มีเลขประจำตัวประชาชนนี้").arg(unknown.size());
        // At most 20 numbers are listed: 23 unknown ones give 20 lines and a closing line for the
        // remaining 3.
        const QStringList shown = unknown.mid(0, 20);
        s += QStringLiteral("\n  ") + shown.join(QStringLiteral("\n  "));
        if (unknown.size() > shown.size())
            s += QStringLiteral("\n  … อีก %1 รายการ").arg(unknown.size() - shown.size());
    }
    if (repeated > 0)
        s += QStringLiteral("\n%1 แถวเป็นนักเรียนที่มีอยู่แล้วในแถวก่อนหน้า ใช้ข้อมูลแถวหลังสุด").arg(repeated);
    if (refused > 0)
        s += QStringLiteral("\n%1 ช่องมีค่าที่บันทึกไม่ได้ (ยาวเกินหรือไม่ใช่ตัวเลข) จึงคงค่าเดิมไว้").arg(refused);
    if (!keptUnwritable.isEmpty())
        s += u'\n' + core::keptCp874SubstitutesNote(keptUnwritable);
    // With all eight slots in the set no score can be outside it, so this line appears for the
    // sets "4" and "5".
    if (outsideSet > 0)
        s += QStringLiteral("\n%1 คะแนนอยู่ในช่องวิชาที่ไม่อยู่ในชุดวิชา O-NET ของรุ่นนี้ (%2 วิชา): เก็บไว้แต่ไม่มีรหัสวิชา "
                            "จึงไม่แสดงและไม่พิมพ์ หากต้องการใช้ ให้เปลี่ยนชุดวิชาเป็น 8 วิชาแล้วนำเข้าใหม่")
                 .arg(outsideSet)
                 .arg(set == QLatin1String("4") || set == QLatin1String("5") ? set : QStringLiteral("8"));
    return s;
}

ONetImportOutcome importONet(db::Database &db, const Cohort &cohort, const formats::StringGrid &grid, ONetLayout layout,
                             core::Progress *progress)
{
    ONetImportOutcome out;
    const ONetColumns cols = onetColumns(layout, cohort);
    const bool mapped = isMapped(layout);

    // Mapped layouts: the identity column and the written fields come from the target row.
    int identityCol = cols.identity;
    QList<std::pair<int, QString>> fields; // grid column → O-NET field
    if (mapped) {
        // -1 marks the identity column as not yet found. The first column with the label in row 0
        // is used; without one the function returns before touching the database.
        identityCol = -1;
        for (int c = 0; c < grid.colCount(); ++c)
            if (grid.cell(c, 0).trimmed() == kIdentityLabel) {
                identityCol = c;
                break;
            }
        if (identityCol < 0) {
            out.noIdentityColumn = true;
            return out;
        }
        const QList<std::pair<QString, QString>> labels = onetFieldLabels(cohort);
        // Row 0 must equal a label exactly here. A column with the identity label is a target as
        // well, so IDCODE is written along with the scores and names.
        for (int c = 1; c < grid.colCount(); ++c)
            for (const auto &l : labels)
                if (grid.cell(c, 0) == l.second)
                    fields.append({c, l.first});
    } else {
        // k counts from 0 and the fields from 1, so slotColumns[2] feeds SYE3.
        for (int k = 0; k < 8; ++k)
            if (cols.slotColumns[k] > 0)
                fields.append({cols.slotColumns[k], QStringLiteral("SYE%1").arg(k + 1)});
    }

    // The students, first in table order winning a shared identity number.
    QHash<QString, QString> byIdentity; // key → SCLINK
    const QString student = cohort.quoted(QStringLiteral("Student"));
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT SCLINK, IDCODE FROM %1 ORDER BY rowid").arg(student))) {
        const QString key = identityKey(r.value(1).toString(), cols.digitsOnly);
        // Empty keys are left out, so a student without an identity number is not found by any
        // line.
        if (!key.isEmpty() && !byIdentity.contains(key))
            byIdentity.insert(key, r.value(0).toString());
    }

    const QString onet = cohort.quoted(QStringLiteral("Edu_O_NET"));
    // Each field's cells read by the reader of its column's kind, as the windows' edits are.
    QList<db::ColumnReader> readers;
    // readers[f] must stay the reader for fields[f], since the line loop uses one index for both
    // lists.
    for (const auto &field : std::as_const(fields))
        readers.append(db::ColumnReader(cohort.table(QStringLiteral("Edu_O_NET")), field.second));
    const db::ColumnReader totalReader(cohort.table(QStringLiteral("Student")), QStringLiteral("LETGP20"));
    // The set comes from the database. The layout's setFirst is not applied here, so a caller that
    // wants it must have switched the set before this call.
    const QString set = readONetSet(db, cohort);
    out.set = set.trimmed();
    const QList<int> slotsOfSet = onetSet(set);
    const int firstRow = mapped ? 2 : cols.firstRow;
    if (progress)
        progress->begin(QStringLiteral("กำลังย้ายข้อมูล"), std::max(0, grid.rowCount() - 1));
    // Each student's rows as stored before his first line: he counts as imported once, and only
    // when the import changed them (a row added, a value written that differs).
    const auto storedRows = [&](const QString &sclink) {
        return db.rows(QStringLiteral("SELECT * FROM %1 WHERE SCLINK = ? ORDER BY rowid").arg(onet), {sclink}) +
            db.rows(QStringLiteral("SELECT * FROM %1 WHERE SCLINK = ? ORDER BY rowid").arg(student), {sclink});
    };
    QHash<QString, QList<QVariantList>> before;
    QStringList written; // the students the file's lines found, each once, in file order
    db::Transaction tx(db);
    for (int r = firstRow; r < grid.rowCount(); ++r) {
        if (progress)
            progress->setValue(r - firstRow + 1);
        // Without the blanks a pasted cell may hold around it (a zero-width space, a byte-order mark).
        const QString id = core::trimControl(grid.cell(identityCol, r));
        if (id.isEmpty()) {
            ++out.emptyIdentity;
            continue;
        }
        // An id that yields no key, such as one without digits in a digits-only layout, is
        // reported as unknown just like one that matches no student.
        const QString key = identityKey(id, cols.digitsOnly);
        const QString sclink = key.isEmpty() ? QString() : byIdentity.value(key);
        if (sclink.isEmpty()) {
            out.unknown << id;
            continue;
        }
        if (before.contains(sclink)) {
            ++out.repeated;
        } else {
            // The snapshot has to be taken before ensureONetRow, or an added row would not count
            // as a change. Later lines of the same student keep this first snapshot.
            before.insert(sclink, storedRows(sclink));
            written << sclink;
        }
        // The row must exist before the cells are handled: keepsStoredLetters compares with its
        // stored text, and a new row already holds the names copied from the student row. Surplus
        // rows go as well, so the UPDATE below meets a single O-NET row.
        ensureONetRow(db, cohort, sclink, set);
        QStringList assignments;
        QVariantList values;
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const auto &[col, field] = fields[f];
            const db::ColumnValue read = readers[f].read(grid.cell(col, r));
            const QString text = read.value().toString();
            // Only this cell is dropped; the other cells of the line are still written.
            if (read.refused() || text.size() > fieldWidth(field)) {
                ++out.refused;
                continue;
            }
            if (keepsStoredLetters(db, onet, field, sclink, text)) {
                out.keptUnwritable << QStringLiteral("แถว %1 %2").arg(r).arg(grid.cell(col, 0));
                continue;
            }
            assignments << QStringLiteral("%1 = ?").arg(field);
            // In set "4" the slots are 1, 3, 4 and 5, so a score for SYE2 is written and also
            // counted as outside the set; a blank cell is not counted.
            values << text;
            // A slot the set has no subject for keeps the score under an empty code: it is
            // neither shown nor printed.
            if (field.startsWith(QLatin1String("SYE")) && !text.trimmed().isEmpty() && !slotsOfSet.contains(field.mid(3).toInt()))
                ++out.outsideSet;
        }
        // When no cell was accepted there is nothing to set, and an UPDATE with an empty list
        // would be invalid SQL.
        if (!assignments.isEmpty()) {
            values << sclink;
            db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE SCLINK = ?").arg(onet, assignments.join(QStringLiteral(", "))), values);
        }
        // Student rows are changed for fixed layouts alone. LETPERCENT is a literal without a
        // placeholder, so the bound values are at most the total followed by the SCLINK.
        if (!mapped) {
            QStringList studentSet;
            QVariantList studentValues;
            if (cols.percent70)
                studentSet << QStringLiteral("LETPERCENT = 70");
            if (cols.letgp20 > 0) {
                const db::ColumnValue total = totalReader.read(grid.cell(cols.letgp20, r));
                const QString number = total.value().toString();
                // A refused total leaves LETGP20 as it was, while an empty one clears it to NULL
                // rather than storing 0. Under percent70, LETPERCENT is set in either case.
                if (total.refused()) {
                    ++out.refused;
                } else if (number.isEmpty()) {
                    studentSet << QStringLiteral("LETGP20 = NULL");
                } else {
                    studentSet << QStringLiteral("LETGP20 = ?");
                    studentValues << number.toDouble();
                }
            }
            if (!studentSet.isEmpty()) {
                studentValues << sclink;
                db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE SCLINK = ?").arg(student, studentSet.join(QStringLiteral(", "))),
                        studentValues);
            }
        }
    }
    // Comparing after the last line counts the net effect: a value changed by one line and
    // restored by a later one does not make the student imported. The reads run inside the open
    // transaction and so see its writes.
    for (const QString &sclink : std::as_const(written))
        if (!db::sameStoredRows(before.value(sclink), storedRows(sclink)))
            ++out.imported;
    tx.commit();
    if (progress)
        progress->end();
    return out;
}

} // namespace curriculum
