#pragma once
// The objects a report script reaches (internal to the script host).

#include "report/Model.h"

#include <QObject>
#include <QVariant>
#include <array>
#include <functional>

namespace report {

class Cursor;
class EngineApi;

// Services of the host that proxies need.
struct ScriptServices {
    std::function<QString(const QString &)> confine; // file name → allowed path, or empty
    std::function<bool()> save;                      // the report's save handler, or empty
    // Reads a picture file named by the script (only inside the application folder; kept while
    // the file stays the same: a form that loads the same digit files on every page shares one
    // image, which the PDF writer then embeds once). False when refused or unreadable.
    std::function<bool(const QString &name, QImage *out)> loadPicture;
};

class FontProxy : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ name WRITE setName)
    Q_PROPERTY(int Size READ size WRITE setSize)
    Q_PROPERTY(int Style READ style WRITE setStyle)
    Q_PROPERTY(double Color READ color WRITE setColor)
    Q_PROPERTY(bool Bold READ bold WRITE setBold)
public:
    FontProxy(Object *o, QObject *parent) : QObject(parent), m_o(o) {}
    QString name() const { return m_o->font().name; }
    void setName(const QString &v) { m_o->setFontName(v); }
    int size() const { return m_o->font().size; }
    void setSize(int v) { m_o->setFontSize(v); }
    int style() const { return m_o->font().style; }
    void setStyle(int v) { m_o->setFontStyle(v); }
    double color() const { return m_o->font().color; }
    void setColor(double v) { m_o->setFontColor(quint32(v)); }
    bool bold() const { return m_o->font().bold(); }
    void setBold(bool v) { m_o->setFontStyle(v ? (m_o->font().style | 1) : (m_o->font().style & ~1)); }
private:
    Object *m_o;
};

class ObjectProxy : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ name CONSTANT)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool Visible READ visible WRITE setVisible)
    Q_PROPERTY(double Left READ left WRITE setLeft)
    Q_PROPERTY(double Top READ top WRITE setTop)
    Q_PROPERTY(double Width READ width WRITE setWidth)
    Q_PROPERTY(double Height READ height WRITE setHeight)
    Q_PROPERTY(QString HAlign READ hAlign WRITE setHAlign)
    Q_PROPERTY(QString VAlign READ vAlign WRITE setVAlign)
    Q_PROPERTY(double Color READ color WRITE setColor)
    Q_PROPERTY(int Rotation READ rotation WRITE setRotation)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool AutoWidth READ autoWidth WRITE setAutoWidth)
    Q_PROPERTY(double GapX READ gapX WRITE setGapX)
    Q_PROPERTY(double GapY READ gapY WRITE setGapY)
    Q_PROPERTY(QObject *Font READ font CONSTANT)
    Q_PROPERTY(bool Checked READ checked WRITE setChecked)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int ItemIndex READ itemIndex WRITE setItemIndex)
    Q_PROPERTY(int Columns READ columns WRITE setColumns)
    Q_PROPERTY(double ColumnWidth READ columnWidth WRITE setColumnWidth)
    Q_PROPERTY(double LeftMargin READ leftMargin WRITE setLeftMargin)
    Q_PROPERTY(double RightMargin READ rightMargin WRITE setRightMargin)
    Q_PROPERTY(double TopMargin READ topMargin WRITE setTopMargin)
    Q_PROPERTY(double BottomMargin READ bottomMargin WRITE setBottomMargin)
    Q_PROPERTY(double PaperWidth READ paperWidth WRITE setPaperWidth)
    Q_PROPERTY(double PaperHeight READ paperHeight WRITE setPaperHeight)
public:
    ObjectProxy(Object *o, const ScriptServices *services, QObject *parent)
        : QObject(parent), m_o(o), m_services(services), m_font(new FontProxy(o, this)) {}
    Object *object() const { return m_o; }

    QString name() const { return m_o->name(); }
    QString text() const
    {
        if (m_o->kind() == Kind::Control && !m_o->hasAttr(QStringLiteral("Text")))
            return m_o->attr(QStringLiteral("Caption"));
        return m_o->text();
    }
    void setText(const QString &v) { m_o->setText(v); }
    bool visible() const { return m_o->visible(); }
    void setVisible(bool v) { m_o->setVisible(v); }
    double left() const { return m_o->left(); }
    void setLeft(double v) { m_o->setLeft(v); }
    double top() const { return m_o->top(); }
    void setTop(double v) { m_o->setTop(v); }
    double width() const { return m_o->width(); }
    void setWidth(double v) { m_o->setWidth(v); }
    double height() const { return m_o->height(); }
    void setHeight(double v) { m_o->setHeight(v); }
    QString hAlign() const { return m_o->attr(QStringLiteral("HAlign"), QStringLiteral("haLeft")); }
    void setHAlign(const QString &v) { m_o->setAttr(QStringLiteral("HAlign"), v); }
    QString vAlign() const { return m_o->attr(QStringLiteral("VAlign"), QStringLiteral("vaTop")); }
    void setVAlign(const QString &v) { m_o->setAttr(QStringLiteral("VAlign"), v); }
    double color() const { return m_o->fillColor(); }
    void setColor(double v) { m_o->setFillColor(quint32(v)); }
    int rotation() const { return m_o->rotation(); }
    void setRotation(int v) { m_o->setAttr(QStringLiteral("Rotation"), QString::number(v)); }
    bool wordWrap() const { return m_o->wordWrap(); }
    void setWordWrap(bool v) { m_o->setWordWrap(v); }
    bool autoWidth() const { return m_o->autoWidth(); }
    void setAutoWidth(bool v) { m_o->setAutoWidth(v); }
    double gapX() const { return m_o->gapX(); }
    void setGapX(double v) { m_o->setGapX(v); }
    double gapY() const { return m_o->gapY(); }
    void setGapY(double v) { m_o->setGapY(v); }
    QObject *font() const { return m_font; }
    bool checked() const { return m_o->flag(QStringLiteral("Checked")); }
    void setChecked(bool v) { m_o->setFlag(QStringLiteral("Checked"), v); }
    QString caption() const { return m_o->attr(QStringLiteral("Caption")); }
    void setCaption(const QString &v) { m_o->setAttr(QStringLiteral("Caption"), v); }
    int itemIndex() const { return int(m_o->number(QStringLiteral("ItemIndex"), -1)); }
    void setItemIndex(int v) { m_o->setNumber(QStringLiteral("ItemIndex"), v); }
    int columns() const { return int(m_o->number(QStringLiteral("Columns"), 1)); }
    void setColumns(int v) { m_o->setNumber(QStringLiteral("Columns"), v); }
    double columnWidth() const { return m_o->number(QStringLiteral("ColumnWidth")); }
    void setColumnWidth(double v) { m_o->setNumber(QStringLiteral("ColumnWidth"), v); }
    double leftMargin() const { return m_o->number(QStringLiteral("LeftMargin"), 10); }
    void setLeftMargin(double v) { m_o->setNumber(QStringLiteral("LeftMargin"), v); }
    double rightMargin() const { return m_o->number(QStringLiteral("RightMargin"), 10); }
    void setRightMargin(double v) { m_o->setNumber(QStringLiteral("RightMargin"), v); }
    double topMargin() const { return m_o->number(QStringLiteral("TopMargin"), 10); }
    void setTopMargin(double v) { m_o->setNumber(QStringLiteral("TopMargin"), v); }
    double bottomMargin() const { return m_o->number(QStringLiteral("BottomMargin"), 10); }
    void setBottomMargin(double v) { m_o->setNumber(QStringLiteral("BottomMargin"), v); }
    double paperWidth() const { return m_o->number(QStringLiteral("PaperWidth"), 210); }
    void setPaperWidth(double v) { m_o->setNumber(QStringLiteral("PaperWidth"), v); }
    double paperHeight() const { return m_o->number(QStringLiteral("PaperHeight"), 297); }
    void setPaperHeight(double v) { m_o->setNumber(QStringLiteral("PaperHeight"), v); }

    // Loads a picture file (inside the application folder); false when it cannot be read.
    Q_INVOKABLE bool LoadFromFile(const QString &path);
    Q_INVOKABLE void Clear()
    {
        m_o->runtimePicture = QImage();
        m_o->runtimePictureSet = true;
    }
    Q_INVOKABLE QString attr(const QString &key) const { return m_o->attr(key); }
    Q_INVOKABLE void setAttr(const QString &key, const QString &value) { m_o->setAttr(key, value); }

private:
    Object *m_o;
    const ScriptServices *m_services;
    FontProxy *m_font;
};

class DatasetProxy : public QObject {
    Q_OBJECT
    Q_PROPERTY(int RecNo READ recNo)
    Q_PROPERTY(int RecordCount READ recordCount)
public:
    DatasetProxy(Cursor *c, QObject *parent) : QObject(parent), m_c(c) {}
    int recNo() const;
    int recordCount() const;
    Q_INVOKABLE void First();
    Q_INVOKABLE void Next();
    Q_INVOKABLE bool Eof() const;
    Q_INVOKABLE QVariant value(const QString &field) const;
    // The field on every row at once (a walk with First, Next and value calls the host each row).
    Q_INVOKABLE QVariantList values(const QString &field) const;

private:
    Cursor *m_c;
};

class EngineProxy : public QObject {
    Q_OBJECT
    Q_PROPERTY(double CurY READ curY WRITE setCurY)
    Q_PROPERTY(int PageNo READ pageNo)
    Q_PROPERTY(int TotalPages READ totalPages)
    Q_PROPERTY(int CurColumn READ curColumn)
public:
    EngineProxy(EngineApi *e, QObject *parent) : QObject(parent), m_e(e) {}
    Q_INVOKABLE void NewColumn();
    Q_INVOKABLE void NewPage();
    double curY() const;
    void setCurY(double v);
    int pageNo() const;
    int totalPages() const;
    int curColumn() const;

private:
    EngineApi *m_e;
};

// Global functions of the script (field, dataset, files).
class HostProxy : public QObject {
    Q_OBJECT
public:
    HostProxy(EngineApi *e, const ScriptServices *services, QObject *parent)
        : QObject(parent), m_e(e), m_services(services) {}
    Q_INVOKABLE QVariant field(const QString &dataset, const QString &field) const;
    Q_INVOKABLE bool fileExists(const QString &path) const;
    Q_INVOKABLE QVariant iniRead(const QString &path, const QString &section, const QString &key) const;
    Q_INVOKABLE bool iniWrite(const QString &path, const QString &section, const QString &key, const QString &value) const;
    Q_INVOKABLE bool saveReport() const { return m_services->save && m_services->save(); }
    // A number typed into a dialog of the report, read as every typed number is (core::readNumber:
    // Thai digits, blanks pasted around it); nothing for a blank or a text that is no number.
    Q_INVOKABLE QVariant number(const QString &text) const;

private:
    EngineApi *m_e;
    const ScriptServices *m_services;
    // (dataset, field) as the script spells them → the cursor and its column.
    mutable QHash<std::pair<QString, QString>, std::pair<Cursor *, int>> m_fields;
    // The last few asked for, by the very strings the script passed (its literals come as the
    // same strings on every call): found without hashing them. Each keeps its strings, so that
    // no other string can come at their addresses.
    struct Recent {
        QString dataset, field;
        Cursor *cursor = nullptr;
        int column = -1;
    };
    mutable std::array<Recent, 8> m_recent;
    mutable size_t m_nextRecent = 0;
};

} // namespace report
