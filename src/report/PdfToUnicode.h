#pragma once
// The ToUnicode tables of a PDF written by QPdfWriter, mended for Thai: fonts of the TLWG family
// reach their shifted vowel and tone-mark glyphs through the private-use code points
// U+F700…U+F71A, and Qt maps those glyphs back to them, so copied or searched text lost its
// marks. The tables are uncompressed and each replacement has the same length, so a table is
// mended where it stands: as it passes to the file (ToUnicodeMending), or in the written file.

#include <QIODevice>
#include <QString>

namespace report {

// Mends the tables of the file at `path` in place, a block at a time (a report of thousands of
// pages is not read into memory whole). False with the reason when the file could not be mended.
bool mendThaiToUnicode(const QString &path, QString &reason);

// Between a PDF writer and its file: once the fonts follow (before the painter's end), each
// table is mended as it passes, QPdfWriter writing a table in one piece, so that the file need
// not be read back for them. A table that came in pieces is left: tablesLeft() tells that the
// file is to be mended after it is written.
class ToUnicodeMending : public QIODevice {
public:
    explicit ToUnicodeMending(QIODevice &out);
    void fontsFollow() { m_fonts = true; }
    bool tablesLeft() const { return m_left; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    QIODevice &m_out;
    bool m_fonts = false, m_left = false;
};

} // namespace report
